#pragma once

#include "core/Json.h"
#include "support/trial/TrialStore.h"

#include <QDate>

#include <map>
#include <optional>
#include <string>
#include <vector>

// What the trial server's ledger, open documents and GST returns read of an account's documents: the
// local day of a stored date, a party's movements (its bills, purchases, notes and payments) oldest
// first, and what is still to be paid on each bill and purchase.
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

// The bill a credit note returns goods of: by its id, else by its invoice number; null when unknown.
[[nodiscard]] const Json* billOfCreditNote(const Account& account, const Json& note);
// The line of `bill` that a returned line takes back: by its id, else by its name and batch; null when
// unknown.
[[nodiscard]] const Json* returnedBillLine(const Json* bill, const Json& returned);

// The day a purchase counts on: its invoice date, else the day it was recorded.
[[nodiscard]] std::optional<QDate> purchaseDayOf(const Json& purchase);

// What is still to be paid on each live bill and purchase of an account.
//
// A document keeps its own amount due as it changes: its total, less what was paid at the counter,
// the payments recorded against it and its notes (a debit note, or a credit note adjusted in account).
// Money paid on account (a payment that names no bill or purchase) is then set against the party's
// open documents of its direction, the oldest first: money received against the party's bills, money
// paid against its purchases. What is left over stays on account, as an advance that only the party's
// balance shows. The opening balance is not a document and is never settled this way. So for a party
// without an opening balance, the documents still due add up to its balance.
//
// Nothing of this is stored: cancelling a payment or a document, or a new document, settles again.
class DueBook {
public:
    explicit DueBook(const Account& account);

    // What is still to be paid on the bill or purchase; 0 for a cancelled one.
    [[nodiscard]] qint64 billDue(const Json& bill) const;
    [[nodiscard]] qint64 purchaseDue(const Json& purchase) const;

    // The bill as the server answers it: `balance_paise` what is due on it now, and `paid_paise`
    // counting the money on account set against it.
    [[nodiscard]] Json bill(const Json& bill) const;
    // The purchase as the server answers it: `outstanding_paise` what is due on it now, `paid_paise`
    // what was paid against it (with money on account), and `payment_status` "unpaid", "part_paid" or
    // "paid" (nothing left to pay); null for a cancelled one.
    [[nodiscard]] Json purchase(const Json& purchase) const;

private:
    // Document id -> money on account set against it.
    std::map<std::string, qint64> m_billSettled;
    std::map<std::string, qint64> m_purchaseSettled;
};

// A bill as the server keeps it, for tests and pictures: one line of 10 units at 12 % GST (CGST and
// SGST halves) on `taxable` paise, to party `partyId` within the state, `received` paid at the counter.
[[nodiscard]] Json sampleCreditBill(const std::string& id, const std::string& partyId, const QDate& day,
                                    qint64 taxable, qint64 received);

} // namespace trial
