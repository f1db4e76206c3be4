/*
 * One batch's page: a stack of two pages holds the scrolling details and a "Medicine not found"
 * label. Changes in the stock view or in the settings schedule rebuildNow, which looks the batch
 * up again by id, throws away the previous cards widget and inserts a newly built one (header,
 * quantity stepper, details grid) above the movement history, which stays in place and is only
 * refreshed. The stepper, edit and delete actions act through the stock view or open other
 * screens; the page itself changes only by the next rebuild. deleteBatch asks first, guards
 * against a second run, and after a removal leaves the page and shows a bar from the stock view
 * and the batch's id and name.
 */
#include "presentation/screens/inventory/MedicineDetailScreen.h"

#include "core/Fmt.h"
#include "core/Spawn.h"
#include "domain/PackSize.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/inventory/MovementHistory.h"
#include "presentation/screens/medicine/DeletedBar.h"
#include "presentation/screens/medicine/MedicineFormInputs.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/InitialsAvatar.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RebuildScheduler.h"
#include "presentation/widgets/StatusChip.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// Every card of this page is white with the line colour as its border.
CardSurface* card(const QString& name) {
    auto* c = new CardSurface;
    c->setObjectName(name);
    c->setColors(Qt::white, AppTheme::line);
    return c;
}

QWidget* headerCard(const Medicine& m, const MedicineStatus& status) {
    CardSurface* c = card(QStringLiteral("headerCard"));
    auto* row = new QHBoxLayout(c);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(14);
    row->addWidget(new InitialsAvatar(initialsOf(m.name), 56, AppTheme::brand, QColor::fromRgba(0xFFDDF5EE)),
                   0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(4);
    auto* name = new PlainLabel(m.name, AppTheme::display(AppTheme::ink, 22));
    name->setObjectName(QStringLiteral("batchName"));
    name->setWordWrap(true);
    col->addWidget(name);
    QStringList parts;
    for (const QString* s : {&m.brand, &m.category}) {
        if (!s->isEmpty())
            parts << *s;
    }
    if (!parts.isEmpty())
        col->addWidget(
            new PlainLabel(parts.join(QStringLiteral(" · ")), AppTheme::body(AppTheme::muted, 13, 600)));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->setContentsMargins(0, 6, 0, 0);
    QStringList chipTexts;
    // The first chip is the expiry state when it is not ok, or "In stock" when the batch has stock
    // that is not low. E.g. ok with 5 and not low gives "In stock"; ok with 0 gives no first chip
    // but "Out of stock"; expired with 0 gives both "Expired" and "Out of stock"; ok and low gives
    // only "Low".
    if (status.state != ExpiryState::ok || (m.quantity > 0 && !status.isLowStock)) {
        StatusChip* chip = status.state == ExpiryState::expired
                               ? new StatusChip(QStringLiteral("Expired"), Glyph::EventBusy, AppTheme::danger,
                                                AppTheme::dangerTint)
                           : status.state == ExpiryState::expiring
                               ? new StatusChip(QStringLiteral("Expiring"), Glyph::Schedule, AppTheme::danger,
                                                AppTheme::dangerTint, QStringLiteral("Expiring soon"))
                               : new StatusChip(QStringLiteral("In stock"), Glyph::CheckCircle,
                                                AppTheme::success, AppTheme::successTint);
        chips->addWidget(chip);
        chipTexts << chip->text();
    }
    if (m.quantity == 0) {
        chips->addWidget(new StatusChip(QStringLiteral("Out of stock"), Glyph::ReportProblem,
                                        AppTheme::danger, AppTheme::dangerTint));
        chipTexts << QStringLiteral("Out of stock");
    } else if (status.isLowStock) {
        chips->addWidget(new StatusChip(QStringLiteral("Low"), Glyph::ReportProblem, AppTheme::warning,
                                        AppTheme::warningTint, QStringLiteral("Low stock")));
        chipTexts << QStringLiteral("Low");
    }
    chips->addStretch(1);
    col->addLayout(chips);
    // The texts of the chips shown, kept as a property of the card.
    c->setProperty("chips", chipTexts);
    row->addLayout(col, 1);
    return c;
}

// A 52 px button with a 26 px radius, i.e. a circle; with no text, the label reaches screen
// readers and the tooltip only. The filled kind is a white icon on the brand colour, the other an
// ink icon on the palette's base.
QPushButton* stepButton(Glyph glyph, const QString& label, bool filled) {
    auto* b = new QPushButton(AppIcons::icon(glyph, filled ? Qt::white : AppTheme::text(AppTheme::ink), 24),
                              QString());
    b->setAccessibleName(label);
    b->setToolTip(label);
    b->setFixedSize(52, 52);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        filled ? QStringLiteral("QPushButton { background: %1; border: none; border-radius: 26px; }")
                     .arg(AppTheme::brand.name())
               : QStringLiteral("QPushButton { background: palette(base); border: 1px solid palette(mid); "
                                "border-radius: 26px; }"));
    return b;
}

} // namespace

MedicineDetailScreen::MedicineDetailScreen(MedicineProvider& stock, SettingsService& settings,
                                           const ScreenRegistry& screens, QString medicineId, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_settings(settings)
    , m_screens(screens)
    , m_medicineId(std::move(medicineId))
    , m_pages(new QStackedWidget(this))
    , m_scroll(new QScrollArea)
    , m_column(nullptr)
    , m_history(new MovementHistory(stock, m_medicineId)) {
    setObjectName(QStringLiteral("medicineDetailScreen"));
    setAutoFillBackground(true);
    // The stack fills the page: index 0 the details, index 1 the not-found label.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* editButton = new IconButton(Glyph::Edit, QStringLiteral("Edit medicine"), [this] { edit(); });
    editButton->setObjectName(QStringLiteral("editButton"));
    auto* deleteButton = new IconButton(
        Glyph::Delete, QStringLiteral("Delete medicine"), [this] { spawn(this, deleteBatch()); },
        AppTheme::danger);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    pageLayout->addWidget(new AppBar(QStringLiteral("Details"), {editButton, deleteButton}));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    const int gutter = AdaptiveLayout::pageGutter(this);
    m_column->setContentsMargins(gutter, 8, gutter, 24);
    m_column->setSpacing(14);
    // The history and the stretch are added once; each rebuild inserts the cards at index 0, above
    // them.
    m_column->addWidget(m_history);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    pageLayout->addWidget(m_scroll, 1);
    m_pages->addWidget(page);

    auto* notFound =
        new PlainLabel(QStringLiteral("Medicine not found"), AppTheme::body(AppTheme::muted, 15, 600));
    notFound->setObjectName(QStringLiteral("notFoundText"));
    notFound->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(notFound);

    // Settings changes rebuild too, because prices are shown with the currency symbol from the
    // settings.
    m_rebuild = new RebuildScheduler(this, [this] { rebuildNow(); });
    connect(&m_stock, &MedicineProvider::changed, m_rebuild, &RebuildScheduler::schedule);
    connect(&m_settings, &SettingsService::changed, m_rebuild, &RebuildScheduler::schedule);
    rebuildNow();
}

void MedicineDetailScreen::rebuildNow() {
    m_rebuild->cancel();
    const std::optional<Medicine> found = m_stock.findById(m_medicineId);
    // A batch that is gone switches to the not-found page and leaves the previous cards as they
    // were.
    if (!found) {
        m_pages->setCurrentIndex(1);
        return;
    }
    m_pages->setCurrentIndex(0);
    const Medicine& m = *found;
    const MedicineStatus status = m_stock.statusOf(m);
    const QString symbol = m_settings.currencySymbol();

    // Replaces the previous cards widget with all its children, so nothing from the last build
    // stays connected or shown.
    delete m_cards;
    m_cards = new QWidget;
    auto* col = new QVBoxLayout(m_cards);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    col->addWidget(headerCard(m, status));

    CardSurface* quantity = card(QStringLiteral("quantityCard"));
    auto* qrow = new QHBoxLayout(quantity);
    qrow->setContentsMargins(18, 16, 18, 16);
    QPushButton* minus = stepButton(Glyph::Remove, QStringLiteral("Remove 1 from stock"), false);
    minus->setObjectName(QStringLiteral("minusButton"));
    connect(minus, &QPushButton::clicked, this, [this] { step(-1); });
    QPushButton* plus = stepButton(Glyph::Add, QStringLiteral("Add 1 to stock"), true);
    plus->setObjectName(QStringLiteral("plusButton"));
    connect(plus, &QPushButton::clicked, this, [this] { step(1); });
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* amount = new PlainLabel(QString::number(m.quantity), AppTheme::display(AppTheme::ink, 34));
    amount->setObjectName(QStringLiteral("quantityText"));
    amount->setAlignment(Qt::AlignCenter);
    middle->addWidget(amount);
    auto* unitLine = new PlainLabel(QStringLiteral("in stock (") + m.unit + QLatin1Char(')'),
                                    AppTheme::body(AppTheme::muted, 13, 600));
    unitLine->setAlignment(Qt::AlignCenter);
    middle->addWidget(unitLine);
    // The pack breakdown line appears only where PackSize says the unit and pack size call for
    // one.
    if (PackSize::applies(m.unit, m.packSize)) {
        auto* breakdown = new PlainLabel(PackSize::breakdown(m.quantity, m.unit, m.packSize),
                                         AppTheme::body(AppTheme::muted, 12, 600));
        breakdown->setObjectName(QStringLiteral("quantityBreakdown"));
        breakdown->setAlignment(Qt::AlignCenter);
        middle->addWidget(breakdown);
    }
    qrow->addWidget(minus, 0, Qt::AlignVCenter);
    qrow->addLayout(middle, 1);
    qrow->addWidget(plus, 0, Qt::AlignVCenter);
    col->addWidget(quantity);

    const QString noun = PackSize::packNoun(m.unit);
    // With a price pack of at least two the price rows read "per <noun>"; otherwise plain
    // "Purchase price" and "Selling price".
    const bool perPack = PackSize::pricePack(m.unit, m.packSize) >= 2;
    QList<std::pair<QString, QString>> rows;
    rows.append({QStringLiteral("Quantity"), PackSize::stock(m.quantity, m.unit, m.packSize)});
    rows.append({QStringLiteral("Low-stock alert at"), QString::number(m.lowStockThreshold)});
    rows.append({QStringLiteral("Expiry date"), Fmt::date(m.expiryDate)});
    if (m.mfgDate)
        rows.append({QStringLiteral("Manufacture date"), Fmt::date(*m.mfgDate)});
    if (!m.category.isEmpty())
        rows.append({QStringLiteral("Category"), m.category});
    if (!m.batchNo.isEmpty())
        rows.append({QStringLiteral("Batch / lot"), m.batchNo});
    if (!m.barcode.isEmpty())
        rows.append({QStringLiteral("Barcode"), m.barcode});
    // Prices of zero or less are left out; the stock value appears only together with a selling
    // price.
    if (m.purchasePrice > 0)
        rows.append(
            {perPack ? QStringLiteral("Purchase price per ") + noun : QStringLiteral("Purchase price"),
             Fmt::money(m.purchasePrice, symbol)});
    if (m.sellingPrice > 0) {
        rows.append({perPack ? QStringLiteral("MRP per ") + noun : QStringLiteral("Selling price"),
                     Fmt::money(m.sellingPrice, symbol)});
        rows.append({QStringLiteral("Stock value"), Fmt::money(m.stockValue(), symbol)});
    }
    if (!m.notes.isEmpty())
        rows.append({QStringLiteral("Notes"), m.notes});
    CardSurface* info = card(QStringLiteral("detailsCard"));
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(18, 6, 18, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    int r = 0;
    // A divider goes before every row but the first, so n rows fill 2n − 1 grid rows: with 3 rows
    // the entries sit in grid rows 0, 2 and 4 and the dividers in 1 and 3.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: palette(alternate-base);"));
            grid->addWidget(divider, r++, 0, 1, 2);
        }
        auto* label = new PlainLabel(rows[i].first, AppTheme::body(AppTheme::muted, 13, 600));
        label->setFixedWidth(140);
        label->setWordWrap(true);
        auto* value = new PlainLabel(rows[i].second, AppTheme::body(AppTheme::ink, 14, 700));
        // Named after the row's label, e.g. "detail_Expiry date", so a value can be found by its
        // label.
        value->setObjectName(QStringLiteral("detail_") + rows[i].first);
        value->setWordWrap(true);
        label->setContentsMargins(0, 10, 0, 10);
        value->setContentsMargins(0, 10, 0, 10);
        grid->addWidget(label, r, 0, Qt::AlignTop);
        grid->addWidget(value, r, 1);
        ++r;
    }
    col->addWidget(info);
    m_column->insertWidget(0, m_cards);
    // The history stays a single widget and is refreshed on each rebuild rather than built again.
    m_history->refresh();
}

void MedicineDetailScreen::step(int delta) {
    // Not awaited: the stock view reloads and the page follows it.
    spawn(this,
          m_stock.adjustQuantity(m_medicineId, delta, delta < 0 ? StockReason::sell : StockReason::restock));
}

void MedicineDetailScreen::edit() {
    // Looked up again so the form gets the batch as it is now; a batch that is gone opens nothing.
    const std::optional<Medicine> found = m_stock.findById(m_medicineId);
    if (!found)
        return;
    spawn(this,
          AdaptiveLayout::open(this,
                               m_screens.create(ScreenId::AddEditMedicine,
                                                QVariant::fromValue(MedicineFormInputs{.medicine = *found})),
                               AdaptiveLayout::kFormWidth));
}

QCoro::Task<> MedicineDetailScreen::deleteBatch() {
    const std::optional<Medicine> found = m_stock.findById(m_medicineId);
    // m_deleting keeps a second delete from starting while a removal is still under way.
    if (!found || m_deleting)
        co_return;
    const QString name = found->name;
    // The page can be destroyed while the dialog or the removal is awaited, so after each co_await
    // members are touched only when self is still set.
    const QPointer<MedicineDetailScreen> self(this);
    QCoro::Task<bool> asking = askToDeleteMedicine(this, name);
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    m_deleting = true;
    try {
        co_await m_stock.remove(m_medicineId);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Stock] deleting a medicine failed:" << e.what();
        if (self) {
            // Only a page that is still there lets the user try again and shows the failure bar.
            m_deleting = false;
            if (MessageBars* bars = MessageBars::of(this)) {
                bars->clear();
                bars->show(QStringLiteral("Couldn't delete the medicine. Please try again."));
            }
        }
        co_return;
    }
    // The removal succeeded but the page may have closed meanwhile; then no bar is shown.
    if (!self)
        co_return;
    // Closing the page deletes it: what the bar needs is taken first.
    const QPointer<MessageBars> bars(MessageBars::of(this));
    MedicineProvider& stock = m_stock;
    const QString id = m_medicineId;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
    // The bars can go away together with the page, hence the QPointer checked after the route is
    // popped.
    if (bars)
        showDeletedBar(*bars, stock, id, name);
}
