/*
 * Gives PaymentMode, how a bill is paid, its wire names and labels. It shares the names cash, upi
 * and card with MoneyMode, but it has Credit and no Bank or Cheque, so the two must not be mixed.
 * from() falls back to the first value of values().
 */
#include "data/models/PaymentMode.h"

#include "data/models/ValueSet.h"

PaymentMode PaymentMode::from(const std::optional<QString>& name) {
    return valueByName(values(), name);
}

const std::array<PaymentMode, 4>& PaymentMode::values() {
    // Cash stays first because it is the fallback for unknown names. A new mode needs this array,
    // its size in the header, and both switches.
    static const std::array<PaymentMode, 4> all = {PaymentMode(Cash), PaymentMode(Upi), PaymentMode(Card),
                                                   PaymentMode(Credit)};
    return all;
}

QString PaymentMode::name() const {
    switch (m_value) {
    case Cash:
        return QStringLiteral("cash");
    case Upi:
        return QStringLiteral("upi");
    case Card:
        return QStringLiteral("card");
    case Credit:
        return QStringLiteral("credit");
    }
    // Reached only for a value outside the enum; it gives an empty text.
    return {};
}

QString PaymentMode::label() const {
    switch (m_value) {
    case Cash:
        return QStringLiteral("Cash");
    case Upi:
        return QStringLiteral("UPI");
    case Card:
        return QStringLiteral("Card");
    case Credit:
        return QStringLiteral("Credit");
    }
    return {};
}
