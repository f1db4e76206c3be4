#pragma once

#include <QString>

#include <array>
#include <optional>

// How money moved in a party payment.
// On the wire a value is its name; reading any other text (or none) gives the first value.
class MoneyMode {
public:
    enum Value { Cash, Upi, Card, Bank, Cheque };

    constexpr MoneyMode(Value value = Cash)
        : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static MoneyMode from(const std::optional<QString>& name);
    [[nodiscard]] static const std::array<MoneyMode, 5>& values();

    // The wire name ("cash").
    [[nodiscard]] QString name() const;
    // The display label ("Cash").
    [[nodiscard]] QString label() const;

private:
    Value m_value;
};
