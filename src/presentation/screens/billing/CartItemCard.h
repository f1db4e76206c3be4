#pragma once

#include "state/CartLine.h"

#include <QWidget>

#include <functional>
#include <vector>

class BillCart;
class IconButton;
class PlainLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct CartItem;

// The card of one medicine on the bill: name, unit, GST rate, discount and the item's total; the
// quantity with pack steps (buttons, and Arrow Up / Down in the field); the pack breakdown; one row
// per batch the first-expiry split takes from; the shortfall sentence; "Change batch".
//
// A card belongs to its item (by identity) and is refreshed in place on every cart change, so the
// text being typed in its quantity field survives: while the field has focus a refresh never
// rewrites it, and when the field loses focus it shows the cart's quantity again.
class CartItemCard : public QWidget {
    Q_OBJECT
public:
    CartItemCard(BillCart& cart, const CartItem* item, std::function<void()> onDiscount,
                 std::function<void()> onBatch, QWidget* parent = nullptr);

    [[nodiscard]] const CartItem* item() const { return m_item; }
    // Shows the cart's current state of the item; `lines` are the cart's lines of this item.
    void refresh(const std::vector<CartLine>& lines);
    // Called when the item has left the cart, before the card goes: the card no longer reads it.
    void detach();

    [[nodiscard]] QLineEdit* qtyField() const { return m_qty; }
    [[nodiscard]] IconButton* lessButton() const { return m_less; }
    [[nodiscard]] IconButton* moreButton() const { return m_more; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] qint64 step() const;
    [[nodiscard]] qint64 lessTarget() const;
    [[nodiscard]] qint64 moreTarget() const;
    void setQty(qint64 units);
    void showQty();
    void onTyped(const QString& text);

    BillCart& m_cart;
    const CartItem* m_item;
    PlainLabel* m_name;
    PlainLabel* m_meta;
    PlainLabel* m_total;
    IconButton* m_remove;
    IconButton* m_less;
    QLineEdit* m_qty;
    IconButton* m_more;
    QPushButton* m_discount;
    PlainLabel* m_breakdown;
    QWidget* m_batchRows;
    QVBoxLayout* m_batchLayout;
    PlainLabel* m_shortfall;
    QPushButton* m_changeBatch;
};
