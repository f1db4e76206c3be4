/*
 * Reads a party ledger statement, including its nested party and every entry, with one
 * AccountingJsonReader. All fields are read before the single failure check, so a bad value
 * anywhere gives none instead of a partial ledger.
 */
#include "data/models/Ledger.h"

#include "data/models/AccountingJsonReader.h"

std::optional<Ledger> Ledger::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    Ledger ledger;
    ledger.party = r.record("party", &Party::fromJson);
    ledger.from = r.date("from");
    ledger.to = r.date("to");
    ledger.openingPaise = r.integer("opening_paise");
    ledger.closingPaise = r.integer("closing_paise");
    ledger.debitPaise = r.integer("debit_paise");
    ledger.creditPaise = r.integer("credit_paise");
    // The clock is handed on to each entry, so undated entries take the time it reports.
    ledger.entries =
        r.objectList("entries", [&clock](const Json& entry) { return LedgerEntry::fromJson(entry, clock); });
    ledger.seller = r.textMap("seller");
    if (r.failed())
        return std::nullopt;
    return ledger;
}
