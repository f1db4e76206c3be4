/*
 * Lays out the desktop dashboard from a prepared HomeModel and the HomeActions callbacks, keeping
 * no state of its own once built. A vertical layout stacks the page header, the shared
 * DashboardSummary in its desktop form, and then a row of two columns. The attention section sits
 * on the left with weight 3 and the quick actions on the right with weight 2. The attention
 * section shows a loading card, an all-good card, or a table of at most kDesktopRows problem rows;
 * activating a table row opens that row's product.
 */
#include "presentation/screens/home/DesktopHome.h"

#include "presentation/screens/home/AllGoodCard.h"
#include "presentation/screens/home/AttentionRowsModel.h"
#include "presentation/screens/home/DashboardSummary.h"
#include "presentation/screens/home/LoadingStockCard.h"
#include "presentation/screens/home/QuickActions.h"
#include "presentation/screens/home/SearchBox.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/SyncBadge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DesktopHome::DesktopHome(const HomeModel& model, const HomeActions& actions, SyncEngine* sync,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("desktopHome"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(32, 28, 32, 32);
    v->setSpacing(24);

    QList<QWidget*> headerActions;
    auto* search = new SearchBox(actions.addMedicine);
    search->setMinimumWidth(280);
    search->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    headerActions << search;
    // The sync badge is optional; with a null engine the header holds only the search box and the
    // button.
    if (sync)
        headerActions << new SyncBadge(*sync, false);
    auto* newBill = new PrimaryButton(QStringLiteral("New bill"), actions.newBill, Glyph::ReceiptLong);
    newBill->setObjectName(QStringLiteral("newBillButton"));
    headerActions << newBill;
    auto* header = new DeskPageHeader(QStringLiteral("Dashboard"), model.greeting, headerActions, this);
    header->setObjectName(QStringLiteral("dashboardHeader"));
    v->addWidget(header);

    v->addWidget(new DashboardSummary(true, model, actions));

    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    const qsizetype total = model.problems.size();
    // Example: 11 problems give shown 8 and the title "Needs attention (11)", while 5 problems
    // give shown 5 and the plain title.
    const qsizetype shown = qMin<qsizetype>(total, HomeFigures::kDesktopRows);
    auto* attention = new SectionHeader(HomeFigures::attentionTitle(total, shown), QStringLiteral("See all"),
                                        actions.openAlerts, this);
    attention->setObjectName(QStringLiteral("attentionHeader"));
    left->addWidget(attention);
    // Loading is tested first because a loading model carries an empty problem list, which would
    // otherwise bring up the all-good card.
    if (model.loading) {
        left->addWidget(new LoadingStockCard);
    } else if (total == 0) {
        left->addWidget(new AllGoodCard);
    } else {
        // The table model gets only the first shown rows and is parented to this widget, so it is
        // deleted along with it.
        auto* rows = new AttentionRowsModel(model.problems.mid(0, shown), this);
        const QList<DeskColumn> tableColumns = {{QStringLiteral("Medicine"), 4},
                                                {QStringLiteral("Stock"), 2},
                                                {QStringLiteral("Nearest expiry"), 2},
                                                {QStringLiteral("Status"), 2}};
        auto* table = new DeskTable(tableColumns, rows, DeskTable::Form::ShrinkWrapped);
        // The handler maps the activated index back to the row's product id, through the captured
        // rows model and its own copy of openProduct.
        connect(table, &DeskTable::rowActivated, this,
                [rows, open = actions.openProduct](int i) { open(rows->row(i).product.productId()); });
        table->setObjectName(QStringLiteral("attentionTable"));
        left->addWidget(table);
    }
    left->addStretch(1);
    columns->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    // Purchases and Parties go through actions.open, while Reports and Import stock go through
    // actions.openWide, which decides the width they open at.
    right->addWidget(new QuickActions({
        {Glyph::ReceiptLong, QStringLiteral("New bill"), QStringLiteral("Bill a customer"), actions.newBill},
        {Glyph::Add, QStringLiteral("Add medicine"), QStringLiteral("A new medicine or a new batch"),
         actions.addMedicine},
        {Glyph::LocalShipping, QStringLiteral("Purchases"), QStringLiteral("Record a supplier bill"),
         [open = actions.open] {
             open(ScreenId::Purchases);
         }},
        {Glyph::PeopleOutline, QStringLiteral("Parties"), QStringLiteral("Customers, suppliers and dues"),
         [open = actions.open] {
             open(ScreenId::Parties);
         }},
        {Glyph::Insights, QStringLiteral("Reports"), QStringLiteral("Stock value, profit and expiry"),
         [wide = actions.openWide] {
             wide(ScreenId::Reports);
         }},
        {Glyph::UploadFile, QStringLiteral("Import stock"), QStringLiteral("Bring in an Excel or CSV list"),
         [wide = actions.openWide] {
             wide(ScreenId::ImportWizard);
         }},
    }));
    right->addStretch(1);
    columns->addLayout(right, 2);
    v->addLayout(columns);
    // The trailing stretch keeps the content pinned to the top when the page is taller than it.
    v->addStretch(1);
}
