/*
 * Lays out the accounts totals card: the caller's rows in order, a spaced divider, the strong
 * total, then any footnotes appended below it.
 */
#include "presentation/screens/accounts/AmountsCard.h"

#include "presentation/screens/billing/AmountRow.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

// Zero margins and spacing leave all padding to the card's kPadding margins.
QWidget* amountsColumn() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return inner;
}

} // namespace

// m_column is recovered by casting the layout of the card's child, which must be the column widget
// made by amountsColumn.
AmountsCard::AmountsCard(const QList<std::pair<QString, QString>>& rows, const QString& totalLabel,
                         const QString& total, QWidget* parent)
    : BillingCard(amountsColumn(), QMargins(kPadding, kPadding, kPadding, kPadding), parent)
    , m_column(static_cast<QVBoxLayout*>(child()->layout())) {
    const auto add = [this](const QString& label, const QString& value, bool strong) {
        auto* row = new AmountRow(label, value, strong, strong);
        row->setObjectName(QStringLiteral("amount ") + label);
        m_column->addWidget(row);
    };
    for (const auto& [label, value] : rows)
        add(label, value, false);
    m_column->addSpacing(6);
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    m_column->addWidget(line);
    m_column->addSpacing(6);
    add(totalLabel, total, true);
}

// Returns nullptr when no row carries that label; the total is found by its own label the same
// way.
AmountRow* AmountsCard::row(const QString& label) const {
    return findChild<AmountRow*>(QStringLiteral("amount ") + label);
}

void AmountsCard::addFootnote(QWidget* widget) {
    m_column->addWidget(widget);
}
