#pragma once

#include <QWidget>

class BillCart;
class QVBoxLayout;

// The "Total" section of the new-bill screen: the MRP value with the unit count, the discount, the
// taxable value and the GST split (only for a shop with a GSTIN), the round-off and the total, then
// the note that the server checks prices and stock again. One AmountRow per line, made anew on
// each refresh.
class TotalsCard : public QWidget {
    Q_OBJECT
public:
    explicit TotalsCard(const BillCart& cart, QWidget* parent = nullptr);

    void refresh();

private:
    const BillCart& m_cart;
    QVBoxLayout* m_rows;
};
