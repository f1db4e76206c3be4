#pragma once

#include "core/Json.h"
#include "data/models/Ledger.h"
#include "data/models/ReturnNote.h"

// Sample ledgers and notes for the accounts PDF tests, the share tests and the gallery, as the server
// sends them; read with Ledger::fromJson and ReturnNote::fromJson.
namespace accountsfixtures {

// The shop's details: registered with a GSTIN or not.
[[nodiscard]] Json shop(bool registered);

// A ledger of "A & B Pharma" from 01 Mar 2026 to 31 Mar 2026 with `entries` rows (a sale, a payment and
// a return in turn) and their totals, opening at ₹12,500.00 to collect.
[[nodiscard]] Json ledgerJson(int entries);
[[nodiscard]] Ledger ledger(const Json& json);

// Credit note CN/24-25/0007 of a registered intra-state shop with two items at 12% and 18%, a round-off
// of -12 paise and refund by bank; `extraItems` more lines repeat the first.
[[nodiscard]] Json noteJson(int extraItems = 0);
[[nodiscard]] ReturnNote note(const Json& json);

} // namespace accountsfixtures
