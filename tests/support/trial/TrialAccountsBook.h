#pragma once

#include "core/Json.h"
#include "support/trial/TrialStore.h"

#include <QDate>

#include <optional>
#include <string>
#include <vector>

// What the trial server's ledger and GST returns read of an account's documents: the local day of a
// stored date, and a party's movements (its bills, purchases, notes and payments) oldest first.
namespace trial {

// The local calendar day of a stored date ("2026-03-10" or an ISO instant); none when absent or bad.
[[nodiscard]] std::optional<QDate> storedDay(const Json& row, const char* key);

// One movement of a party's account: debit raises what the party owes, credit lowers it.
struct BookEntry {
    std::string type; // sale, purchase, sale_return, purchase_return, payment
    std::string id;
    Json number;
    Json date; // as stored
    QDate day;
    std::string description;
    qint64 debitPaise = 0;
    qint64 creditPaise = 0;
};

// The party's live documents and payments, oldest first (a day's documents before its payments).
[[nodiscard]] std::vector<BookEntry> partyBook(const Account& account, const std::string& partyId);
// The party's opening balance plus every movement: what the ledger closes on with no period.
[[nodiscard]] qint64 partyBalance(const Account& account, const Json& party);

// A bill as the server keeps it, for tests and pictures: one line of 10 + `day` units at 12 % GST (CGST and
// SGST halves) on `taxable` paise, to party `partyId` within the state, `received` paid at the counter.
[[nodiscard]] Json sampleCreditBill(const std::string& id, const std::string& partyId, const QDate& day,
                                    qint64 taxable, qint64 received);

} // namespace trial
