#pragma once

#include <QWidget>

#include <functional>

class BillCart;
class ChoiceField;
class ElidedButton;
class IconButton;
class LabeledField;
class PlainLabel;
class QLabel;
class QPushButton;
class TapTarget;

// The "Customer" section of the new-bill screen: who the bill is for. A counter sale needs nobody
// (walk-in); the name, phone, GSTIN, address and place of supply go straight into the cart, and
// a customer account is linked through `onChooseParty` (the screen's picker). The details show
// while opened or while anything is typed, so typed details are never hidden.
//
// The place-of-supply list is made afresh only on a generation change (renewState), so it keeps
// the user's choice between rebuilds and shows a code set from outside at once.
class CustomerSection : public QWidget {
    Q_OBJECT
public:
    CustomerSection(BillCart& cart, std::function<void()> onChooseParty, QWidget* parent = nullptr);

    [[nodiscard]] bool detailsOpen() const { return m_open; }
    void setDetailsOpen(bool open);
    // Copies the cart's four customer texts into the fields (after a party or a loaded bill).
    void fillFromCart();
    // Empties the fields and closes the details (a cleared bill).
    void clear();
    // Makes the place-of-supply list afresh from the cart's chosen code.
    void renewState();
    // Follows the cart: header, account row, visible parts, the list's first entry, the tax line.
    void refresh();

    [[nodiscard]] QString headerText() const;
    [[nodiscard]] bool filled() const;
    [[nodiscard]] ChoiceField* stateField() const { return m_state; }
    [[nodiscard]] LabeledField* gstinField() const { return m_gstin; }

private:
    void buildPartyRow(QWidget* row);
    [[nodiscard]] QString automaticStateText() const;

    BillCart& m_cart;
    std::function<void()> m_onChooseParty;
    bool m_open = false;
    int m_generation = 0;
    int m_shownGeneration = -1;

    PlainLabel* m_header;
    QLabel* m_arrow;
    QWidget* m_chooseRow;
    ElidedButton* m_choose;
    QWidget* m_linkedRow;
    QPushButton* m_change;
    PlainLabel* m_partyName;
    QWidget* m_details;
    LabeledField* m_name;
    LabeledField* m_phone;
    LabeledField* m_gstin;
    ChoiceField* m_state;
    LabeledField* m_address;
    PlainLabel* m_taxLine;
};
