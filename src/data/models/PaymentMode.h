#pragma once

#include <QString>

#include <array>
#include <optional>

// How a bill is paid.
// On the wire a value is its name; reading any other text (or none) gives the first value.
class PaymentMode {
public:
    enum Value { Cash, Upi, Card, Credit };

    constexpr PaymentMode(Value value = Cash)
        : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static PaymentMode from(const std::optional<QString>& name);
    [[nodiscard]] static const std::array<PaymentMode, 4>& values();

    // The wire name ("cash").
    [[nodiscard]] QString name() const;
    // The display label ("Cash").
    [[nodiscard]] QString label() const;

private:
    Value m_value;
};
