#pragma once

#include "data/models/PaymentMode.h"

#include <QWidget>

#include <functional>
#include <vector>

class BillCart;
class BillingSectionLabel;
class LabeledField;
class PillChoice;
class PlainLabel;
class QLineEdit;

// The "Payment" section of the new-bill screen: on a wide window one pill per payment mode (on a
// narrow one the bottom bar's switch does that), and, unless the bill is on credit, the amount
// received. Every change of the amount goes into the cart (none when empty or unreadable); when it
// leaves a balance, `onBalance` runs so that the customer details open.
class PaymentSection : public QWidget {
    Q_OBJECT
public:
    PaymentSection(BillCart& cart, std::function<void(PaymentMode)> onChoose, std::function<void()> onBalance,
                   QWidget* parent = nullptr);

    // Follows the cart and the layout.
    void refresh(bool wide);
    void setReceivedText(const QString& text);
    [[nodiscard]] QLineEdit* receivedField() const;

private:
    BillCart& m_cart;
    std::function<void()> m_onBalance;
    BillingSectionLabel* m_label;
    QWidget* m_card;
    QWidget* m_pills;
    std::vector<PillChoice*> m_pillList;
    QWidget* m_amount;
    LabeledField* m_received;
    PlainLabel* m_under;
};
