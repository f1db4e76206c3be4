#pragma once

#include "presentation/screens/billing/BillingCard.h"

#include <QList>
#include <QString>

#include <utility>

class AmountRow;
class QVBoxLayout;

// The totals card of the accounts pages: amount rows (each named "amount " + its label), a divider
// and the total in the strong, large style. A page that updates its figures finds the rows by label.
class AmountsCard : public BillingCard {
    Q_OBJECT
public:
    AmountsCard(const QList<std::pair<QString, QString>>& rows, const QString& totalLabel,
                const QString& total, QWidget* parent = nullptr);

    [[nodiscard]] AmountRow* row(const QString& label) const;
    // Adds `widget` under the total.
    void addFootnote(QWidget* widget);

private:
    QVBoxLayout* m_column;
};
