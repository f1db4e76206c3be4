/*
 * Reads one ledger row with AccountingJsonReader. Every field is read before the reader's failure
 * flag is checked once, so a wrongly typed value anywhere gives none instead of a half-filled
 * entry.
 */
#include "data/models/LedgerEntry.h"

#include "data/models/AccountingJsonReader.h"

std::optional<LedgerEntry> LedgerEntry::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    LedgerEntry entry;
    entry.type = r.textOrEmpty("type");
    entry.id = r.textOrEmpty("id");
    entry.number = r.text("number");
    // The fallback time comes from the given clock, not the system, so callers decide what now is.
    entry.date = r.dateOrNow("date", clock);
    entry.description = r.textOrEmpty("description");
    entry.debitPaise = r.integer("debit_paise");
    entry.creditPaise = r.integer("credit_paise");
    entry.balancePaise = r.integer("balance_paise");
    if (r.failed())
        return std::nullopt;
    return entry;
}
