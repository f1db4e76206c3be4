/*
 * Reads a party record with AccountingJsonReader, giving none when any value has the wrong JSON
 * type. It also derives a display label for the party's GST state code.
 */
#include "data/models/Party.h"

#include "data/models/AccountingJsonReader.h"
#include "domain/GstStates.h"

std::optional<QString> Party::stateLabel() const {
    if (!stateCode)
        return std::nullopt;
    // The label comes from GstStates for the code exactly as the server sent it.
    return GstStates::label(*stateCode);
}

std::optional<Party> Party::fromJson(const Json& json) {
    AccountingJsonReader r(json);
    Party party;
    party.id = r.textOrEmpty("id");
    // An unknown or missing type becomes Customer, the first PartyType value, without failing the
    // read.
    party.type = PartyType::from(r.text("type"));
    party.name = r.textOrEmpty("name");
    party.phone = r.text("phone");
    party.gstin = r.text("gstin");
    party.stateCode = r.text("state_code");
    party.address = r.text("address");
    party.openingBalancePaise = r.integer("opening_balance_paise");
    party.notes = r.text("notes");
    party.balancePaise = r.integer("balance_paise");
    if (r.failed())
        return std::nullopt;
    return party;
}
