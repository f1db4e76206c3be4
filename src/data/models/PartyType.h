#pragma once

#include <QString>

#include <array>
#include <optional>

// Whether a party is a customer, a supplier or both.
// On the wire a value is its name; reading any other text (or none) gives the first value.
class PartyType {
public:
    enum Value { Customer, Supplier, Both };

    constexpr PartyType(Value value = Customer)
        : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    [[nodiscard]] static PartyType from(const std::optional<QString>& name);
    [[nodiscard]] static const std::array<PartyType, 3>& values();

    // The wire name ("customer").
    [[nodiscard]] QString name() const;
    // The display label ("Customer").
    [[nodiscard]] QString label() const;

private:
    Value m_value;
};
