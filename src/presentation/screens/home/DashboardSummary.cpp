/*
 * Builds the four figure cards from a HomeModel and places them in a grid whose column count
 * follows the desktop flag. Both alert cards share the openAlerts action. While the model is
 * loading, every card shows a placeholder or its loading state instead of a figure.
 */
#include "presentation/screens/home/DashboardSummary.h"

#include "presentation/widgets/AlertCard.h"
#include "presentation/widgets/StatCard.h"
#include "theme/AppTheme.h"

#include <QGridLayout>

DashboardSummary::DashboardSummary(bool desktop, const HomeModel& model, const HomeActions& actions,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dashboardSummary"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(desktop ? 16 : 12);
    auto* value = new StatCard(QStringLiteral("Stock value"), model.stockValue, model.units,
                               AppTheme::success, actions.openReports);
    value->setObjectName(QStringLiteral("stockValueCard"));
    auto* medicines =
        new StatCard(QStringLiteral("Medicines"), model.medicines, model.categories, AppTheme::muted);
    medicines->setObjectName(QStringLiteral("medicinesCard"));
    auto* low = new AlertCard(Glyph::Inventory2, model.lowStockCount, QStringLiteral("Low on stock"),
                              AppTheme::warning, AppTheme::warningTint, actions.openAlerts);
    low->setObjectName(QStringLiteral("lowStockCard"));
    auto* expiring = new AlertCard(Glyph::Schedule, model.expiringCount, QStringLiteral("Expiring soon"),
                                   AppTheme::danger, AppTheme::dangerTint, actions.openAlerts);
    expiring->setObjectName(QStringLiteral("expiringCard"));
    // A loading model leaves the figure strings empty, so the stat cards get a dash and "Loading…"
    // rather than blank text.
    if (model.loading) {
        const QString loading = QStringLiteral("Loading…");
        value->setValue(QStringLiteral("–"));
        value->setSub(loading);
        medicines->setValue(QStringLiteral("–"));
        medicines->setSub(loading);
        low->setLoading();
        expiring->setLoading();
    }
    const QList<QWidget*> cards = {value, medicines, low, expiring};
    const int columns = desktop ? 4 : 2;
    // Cards are placed row by row. With 2 columns, card 2 ("Low on stock") goes to row 1, column
    // 0; with 4 columns all four share row 0.
    for (int i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], i / columns, i % columns);
    // Equal stretch on every column keeps the cards the same width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
}
