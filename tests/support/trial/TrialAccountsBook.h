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

// Whether a purchase's tax is input credit. Credit needs a tax invoice of a registered supplier (section
// 16(2)(a) of the CGST Act, rule 36(1)), so the purchase must carry its supplier's valid GSTIN as it was
// recorded with the purchase: a GSTIN the party gets later does not reach back, nor does dropping one take
// credit away. The tax of any other purchase is part of what its goods cost (createPurchase prices their
// batches with it), so the profit report counts it.
[[nodiscard]] bool givesInputCredit(const Json& purchase);
// The same for the supplier's GSTIN as a purchase being recorded takes it from its party.
[[nodiscard]] bool isRegisteredSupplier(const std::string& gstin);
// The state a supplier's goods come from, and so whether its purchases are inter-state: the state of its
// GSTIN when it has a valid one, else the state code of its party, else the shop's own (a party with no
// state is taken to be in the shop's).
[[nodiscard]] std::string supplierState(const std::string& gstin, const Json& party, const Json& shop);
// Whether a debit note takes input credit back: only where its purchase gave credit (its own record of
// the supplier's GSTIN when the purchase is not found).
[[nodiscard]] bool reversesInputCredit(const Account& account, const Json& debitNote);

// What was paid at the counter when the bill was made: its `received_paise`, else its `paid_paise`, else
// all of it unless it was sold on credit (as the app reads a bill without them); never above its total.
[[nodiscard]] qint64 counterReceived(const Json& bill);

// Whether a note moves its party's account: a debit note always; a credit note adjusted in account (or
// kept without a refund mode), but not one whose money went back at once in cash, UPI, card or bank.
[[nodiscard]] bool noteAdjustsAccount(const Json& note);

// Whether goods of the bill came back on a credit note: such a bill is neither edited nor cancelled, since
// its notes would stay in the customer's account, the stock and the month's returns.
[[nodiscard]] bool billHasReturns(const Json& bill);

// What is still to be paid on each live bill and purchase of an account.
//
// A document owes its total, less what was paid at the counter, the payments recorded against it and its
// notes that move the account (a debit note, or a credit note adjusted in account); a note whose money
// went back at once moves neither the document nor the account. Whatever of these goes beyond what the
// document owes (a note on a bill already paid, a payment against a document since cancelled) is money on
// account, as is a payment that names no document. A party's money on account both ways is netted: what
// the party has with the shop is set against its bills, what the shop has with the party against its
// purchases, the oldest first, and what is left is an advance that only the party's balance shows. The
// opening balance is not a document and is never settled this way. So for a party without an opening
// balance, the bills still due less the purchases still due, less an advance, come to its balance, and an
// advance stands only while no document of its direction is due.
//
// It is worked out afresh from the documents, payments and notes, so cancelling a payment or a document,
// a new document or a note settles again; settleBooks writes it onto the stored documents.
class DueBook {
public:
    explicit DueBook(const Account& account);

    // What is still to be paid on the bill or purchase; 0 for a cancelled one.
    [[nodiscard]] qint64 billDue(const Json& bill) const;
    [[nodiscard]] qint64 purchaseDue(const Json& purchase) const;

    // The bill as the server answers it: `balance_paise` what is due on it now, and `paid_paise` what was
    // paid at the counter and against it, with money on account set against it. A cancelled bill as kept.
    [[nodiscard]] Json bill(const Json& bill) const;
    // The purchase as the server answers it: `outstanding_paise` what is due on it now, `paid_paise`
    // what was paid against it (with money on account), and `payment_status` "unpaid", "part_paid" or
    // "paid" (nothing left to pay); nothing due and a null status for a cancelled one.
    [[nodiscard]] Json purchase(const Json& purchase) const;

private:
    struct Settled {
        qint64 due = 0;
        qint64 paid = 0;
    };
    std::map<std::string, Settled> m_bills;
    std::map<std::string, Settled> m_purchases;
};

// Writes what DueBook works out onto the account's stored bills and purchases, so the kept state reads as
// the answers do.
void settleBooks(Account& account);

// A bill as the server keeps it, for tests and pictures: one line of 10 units at 12 % GST (CGST and
// SGST halves) on `taxable` paise, to party `partyId` within the state, `received` paid at the counter.
[[nodiscard]] Json sampleCreditBill(const std::string& id, const std::string& partyId, const QDate& day,
                                    qint64 taxable, qint64 received);

} // namespace trial
