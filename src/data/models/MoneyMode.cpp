/*
 * Maps MoneyMode values to and from their wire names and display labels. from() looks a name up
 * through valueByName over the fixed values() array. name() and label() switch over every enum
 * value.
 */
#include "data/models/MoneyMode.h"

#include "data/models/ValueSet.h"

MoneyMode MoneyMode::from(const std::optional<QString>& name) {
    return valueByName(values(), name);
}

const std::array<MoneyMode, 5>& MoneyMode::values() {
    // The order matters: the first element, Cash, is what an unknown or missing name reads as. A
    // new mode needs this array, its size in the header, and both switches.
    static const std::array<MoneyMode, 5> all = {MoneyMode(Cash), MoneyMode(Upi), MoneyMode(Card),
                                                 MoneyMode(Bank), MoneyMode(Cheque)};
    return all;
}

QString MoneyMode::name() const {
    switch (m_value) {
    case Cash:
        return QStringLiteral("cash");
    case Upi:
        return QStringLiteral("upi");
    case Card:
        return QStringLiteral("card");
    case Bank:
        return QStringLiteral("bank");
    case Cheque:
        return QStringLiteral("cheque");
    }
    // Reached only for a value outside the enum; it gives an empty text.
    return {};
}

QString MoneyMode::label() const {
    switch (m_value) {
    case Cash:
        return QStringLiteral("Cash");
    case Upi:
        return QStringLiteral("UPI");
    case Card:
        return QStringLiteral("Card");
    case Bank:
        return QStringLiteral("Bank transfer");
    case Cheque:
        return QStringLiteral("Cheque");
    }
    return {};
}
