/*
 * Gives PartyType its wire names and display labels. from() picks from values() by name through
 * valueByName, and any other name, or none, gives the first value.
 */
#include "data/models/PartyType.h"

#include "data/models/ValueSet.h"

PartyType PartyType::from(const std::optional<QString>& name) {
    return valueByName(values(), name);
}

const std::array<PartyType, 3>& PartyType::values() {
    // Customer must stay first because it is the fallback. A new type needs this array, its size
    // in the header, and both switches.
    static const std::array<PartyType, 3> all = {PartyType(Customer), PartyType(Supplier), PartyType(Both)};
    return all;
}

QString PartyType::name() const {
    switch (m_value) {
    case Customer:
        return QStringLiteral("customer");
    case Supplier:
        return QStringLiteral("supplier");
    case Both:
        return QStringLiteral("both");
    }
    // Reached only for a value outside the enum; it gives an empty text.
    return {};
}

QString PartyType::label() const {
    switch (m_value) {
    case Customer:
        return QStringLiteral("Customer");
    case Supplier:
        return QStringLiteral("Supplier");
    case Both:
        return QStringLiteral("Customer & supplier");
    }
    return {};
}
