/*
 * Reads a trial account's stored JSON bills, purchases, notes and payments into two views: a
 * party's book of dated debit and credit movements, and a DueBook of what is still to pay on each
 * bill and purchase. partyBook collects each live document and payment as a BookEntry and sorts
 * them by local day, with payments after that day's other entries, and partyBalance sums them on
 * top of the opening balance. DueBook first totals payments and account-moving notes per document,
 * or per party when no document is named, and lowers each document's due by what was set against
 * it. It then spends each party's leftover money on that party's oldest documents first.
 * settleBooks stores the counter receipt on each bill before it writes DueBook's figures back onto
 * the stored bills and purchases.
 */
#include "support/trial/TrialAccountsBook.h"

#include "core/Inr.h"
#include "data/models/JsonDate.h"
#include "domain/Gstin.h"
#include "support/trial/TrialRoutes.h"

#include <QString>

#include <algorithm>
#include <map>
#include <tuple>

namespace trial {

namespace {

// When textField yields nothing, the answer is an empty string, so callers can compare against
// text without checking whether the key is there.
std::string bookText(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

// Only an integer value counts: a missing key, a string or a fractional number reads as 0 paise.
qint64 bookPaise(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Known modes get a display label; any other mode, an empty one included, is shown exactly as
// stored.
std::string modeLabel(const std::string& mode) {
    static const std::map<std::string, std::string> labels{
        {"cash", "Cash"}, {"upi", "UPI"}, {"card", "Card"}, {"bank", "Bank"}, {"cheque", "Cheque"}};
    const auto it = labels.find(mode);
    return it == labels.end() ? mode : it->second;
}

// The party a note belongs to: its own party id, else the party of the bill or purchase it returns
// goods of, else the party of its name.
std::string noteParty(const Account& account, const Json& note) {
    // A note's own party_id wins over any lookup through its document or its name.
    if (const std::string own = bookText(note, "party_id"); !own.empty())
        return own;
    // A credit note looks for a sale bill by bill_invoice_no and any other note looks for a
    // purchase by supplier_invoice_no; the first match found wins.
    const bool credit = bookText(note, "kind") == "credit_note";
    const std::string invoice = bookText(note, credit ? "bill_invoice_no" : "supplier_invoice_no");
    if (!invoice.empty()) {
        if (credit) {
            for (const auto& [id, bill] : account.bills) {
                if (bookText(bill, "invoice_no") == invoice)
                    return bookText(bill, "party_id");
            }
        } else {
            for (const auto& [id, purchase] : account.purchases) {
                if (bookText(purchase, "supplier_invoice_no") == invoice)
                    return bookText(purchase, "party_id");
            }
        }
    }
    // An empty name never matches, so a note with no party, no matching document and no name
    // belongs to no party and gets the empty id.
    const std::string name = bookText(note, "party_name");
    for (const auto& [id, party] : account.parties) {
        if (!name.empty() && bookText(party, "name") == name)
            return id;
    }
    return {};
}

// Payments rank after every other kind, so on the same day the sales and returns come before the
// money that settles them.
int kindOrder(const std::string& type) {
    return type == "payment" ? 1 : 0;
}

} // namespace

// A missing field or text that parseJsonDate cannot read gives no day, not a default one; an
// instant is moved to local time before its date is taken.
std::optional<QDate> storedDay(const Json& row, const char* key) {
    const std::optional<std::string> text = textField(row, key);
    if (!text)
        return std::nullopt;
    const std::optional<QDateTime> at = parseJsonDate(QString::fromStdString(*text));
    if (!at)
        return std::nullopt;
    return at->toLocalTime().date();
}

std::vector<BookEntry> partyBook(const Account& account, const std::string& partyId) {
    std::vector<BookEntry> book;
    // Each entry keeps the raw stored date, which is used for display and for the last tie-break,
    // and its local day, which is used for ordering; an unreadable date leaves a null QDate.
    const auto add = [&book](BookEntry entry, const Json& row, const char* dateKey) {
        const std::optional<QDate> day = storedDay(row, dateKey);
        entry.date = row.value(dateKey, Json(nullptr));
        entry.day = day.value_or(QDate());
        book.push_back(std::move(entry));
    };
    for (const auto& [id, bill] : account.bills) {
        if (bookText(bill, "party_id") != partyId || bookText(bill, "status") == "cancelled")
            continue;
        // A sale debits its whole total and credits the counter receipt in the same entry. For
        // example, a total of 118000 with 50000 received at the counter is a net debit of 68000.
        const qint64 total = bookPaise(bill, "total_paise");
        const qint64 received = counterReceived(bill);
        std::string description =
            received > 0 ? "Sale, " + Inr::format(received).toStdString() + " paid at the counter"
                         : std::string("Sale on credit");
        add(
            BookEntry{
                "sale", id, bill.value("invoice_no", Json(nullptr)), {}, {}, description, total, received},
            bill, "bill_date");
    }
    for (const auto& [id, purchase] : account.purchases) {
        if (bookText(purchase, "party_id") != partyId || bookText(purchase, "status") == "cancelled")
            continue;
        // A purchase whose invoice_date is missing or is not a string is dated by created_at
        // instead.
        const char* dateKey = purchase.contains("invoice_date") && purchase["invoice_date"].is_string()
                                  ? "invoice_date"
                                  : "created_at";
        // A purchase only credits the party, by its total, because the shop owes that amount to
        // the supplier.
        add(BookEntry{"purchase",
                      id,
                      purchase.value("supplier_invoice_no", Json(nullptr)),
                      {},
                      {},
                      "Purchase",
                      0,
                      bookPaise(purchase, "total_paise")},
            purchase, dateKey);
    }
    for (const auto& [id, note] : account.notes) {
        // A sale return paid back in money leaves the account where it was (the refund balances the note).
        if (noteParty(account, note) != partyId || bookText(note, "status") == "cancelled" ||
            !noteAdjustsAccount(note))
            continue;
        const bool credit = bookText(note, "kind") == "credit_note";
        const qint64 total = bookPaise(note, "total_paise");
        // A credit note (sale return) credits the customer and a debit note (return to supplier)
        // debits the supplier, each by the note total.
        add(BookEntry{credit ? "sale_return" : "purchase_return",
                      id,
                      note.value("note_no", Json(nullptr)),
                      {},
                      {},
                      credit ? "Sale return (credit note)" : "Return to supplier (debit note)",
                      credit ? 0 : total,
                      credit ? total : 0},
            note, "return_date");
    }
    for (const auto& [id, payment] : account.payments) {
        if (bookText(payment, "party_id") != partyId || bookText(payment, "status") == "cancelled")
            continue;
        const bool in = bookText(payment, "direction") == "in";
        const qint64 amount = bookPaise(payment, "amount_paise");
        std::string description =
            (in ? "Payment received (" : "Payment made (") + modeLabel(bookText(payment, "mode")) + ")";
        // Money coming in credits the party and money going out debits it.
        add(BookEntry{"payment",
                      id,
                      payment.value("reference", Json(nullptr)),
                      {},
                      {},
                      description,
                      in ? 0 : amount,
                      in ? amount : 0},
            payment, "payment_date");
    }
    // The sort is stable. Entries with the same day and kind rank are compared by the serialized
    // stored date, and fully equal entries keep the order they were added in: bills, then
    // purchases, notes and payments.
    std::stable_sort(book.begin(), book.end(), [](const BookEntry& a, const BookEntry& b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (kindOrder(a.type) != kindOrder(b.type))
            return kindOrder(a.type) < kindOrder(b.type);
        return a.date.dump() < b.date.dump();
    });
    return book;
}

// The result is the opening balance plus each entry's debit minus its credit, and a positive
// figure means the party owes the shop. For example, opening 0, a sale of 10000 with 4000 paid at
// the counter, then a payment in of 6000 gives 0 + 10000 − 4000 − 6000 = 0.
qint64 partyBalance(const Account& account, const Json& party) {
    qint64 balance = bookPaise(party, "opening_balance_paise");
    for (const BookEntry& entry : partyBook(account, bookText(party, "id")))
        balance += entry.debitPaise - entry.creditPaise;
    return balance;
}

// An unreadable invoice_date falls back to created_at just as a missing one does.
std::optional<QDate> purchaseDayOf(const Json& purchase) {
    if (std::optional<QDate> day = storedDay(purchase, "invoice_date"))
        return day;
    return storedDay(purchase, "created_at");
}

// A direct bill_id match wins. Otherwise the first bill with the same non-empty invoice number is
// used.
const Json* billOfCreditNote(const Account& account, const Json& note) {
    if (const auto it = account.bills.find(bookText(note, "bill_id")); it != account.bills.end())
        return &it->second;
    const std::string invoice = bookText(note, "bill_invoice_no");
    for (const auto& [id, bill] : account.bills) {
        if (!invoice.empty() && bookText(bill, "invoice_no") == invoice)
            return &bill;
    }
    return nullptr;
}

// A returned line that carries bill_item_id matches on the item id alone, compared as JSON values.
// Otherwise both name and batch_no must agree as text.
const Json* returnedBillLine(const Json* bill, const Json& returned) {
    if (!bill)
        return nullptr;
    const auto items = bill->find("items");
    if (items == bill->end() || !items->is_array())
        return nullptr;
    for (const Json& item : *items) {
        if (returned.contains("bill_item_id")
                ? item.value("id", Json(nullptr)) == returned["bill_item_id"]
                : bookText(item, "name") == bookText(returned, "name") &&
                      bookText(item, "batch_no") == bookText(returned, "batch_no"))
            return &item;
    }
    return nullptr;
}

bool isRegisteredSupplier(const std::string& gstin) {
    return Gstin::isValid(QString::fromStdString(gstin));
}

// A valid GSTIN's first two characters are taken as the state and override whatever state the
// party records.
std::string supplierState(const std::string& gstin, const Json& party, const Json& shop) {
    if (isRegisteredSupplier(gstin))
        return gstin.substr(0, 2);
    if (const std::string own = bookText(party, "state_code"); !own.empty())
        return own;
    return bookText(shop, "state_code");
}

bool givesInputCredit(const Json& purchase) {
    return isRegisteredSupplier(bookText(purchase, "supplier_gstin"));
}

// The linked purchase decides when it is found, through the GSTIN stored on that purchase. Only
// when the purchase is missing does the note's own party_gstin decide.
bool reversesInputCredit(const Account& account, const Json& debitNote) {
    if (const auto it = account.purchases.find(bookText(debitNote, "purchase_id"));
        it != account.purchases.end())
        return givesInputCredit(it->second);
    return isRegisteredSupplier(bookText(debitNote, "party_gstin"));
}

// received_paise wins over paid_paise. With neither, a credit sale counts nothing received and any
// other mode counts the full total.
qint64 counterReceived(const Json& bill) {
    const qint64 total = bookPaise(bill, "total_paise");
    qint64 received = 0;
    if (bill.contains("received_paise"))
        received = bookPaise(bill, "received_paise");
    else if (bill.contains("paid_paise"))
        received = bookPaise(bill, "paid_paise");
    else
        received = bookText(bill, "payment_mode") == "credit" ? 0 : total;
    // The result is clamped to 0..total: 15000 received on a total of 11200 gives 11200, and a
    // negative total gives 0.
    return std::clamp<qint64>(received, 0, std::max<qint64>(total, 0));
}

// Only a credit note can stay off the account. It moves the account with no refund_mode or with
// "credit"; any other refund mode means the money went back at once.
bool noteAdjustsAccount(const Json& note) {
    if (bookText(note, "kind") != "credit_note")
        return true;
    const std::string refund = bookText(note, "refund_mode");
    return refund.empty() || refund == "credit";
}

// A non-empty returns array is enough; otherwise any item with a positive integer returned_qty
// counts.
bool billHasReturns(const Json& bill) {
    if (const auto returns = bill.find("returns");
        returns != bill.end() && returns->is_array() && !returns->empty())
        return true;
    const auto items = bill.find("items");
    return items != bill.end() && items->is_array() &&
           std::any_of(items->begin(), items->end(),
                       [](const Json& item) { return bookPaise(item, "returned_qty") > 0; });
}

namespace {

// A document waiting for money on account, in the order money is set against it.
struct WaitingDocument {
    qint64 at = 0; // the document's time, milliseconds since the epoch
    // Breaks ties between equal times: the invoice number for bills, the created_at text for
    // purchases.
    std::string tie;
    // The key into the settled map, and the last tie-break.
    std::string id;
};

// A missing or unreadable date counts as 0, so such a document ranks before every dated one.
qint64 dueSortTime(const Json& row, const char* key) {
    const std::optional<QDateTime> at = parseJsonDate(QString::fromStdString(bookText(row, key)));
    return at ? at->toMSecsSinceEpoch() : 0;
}

bool isCancelledDocument(const Json& row) {
    return bookText(row, "status") == "cancelled";
}

// Sets `money` against the waiting documents, the oldest first, lowering what is due on each and
// raising what was paid on it.
template <class Settled>
void settleOldestFirst(std::vector<WaitingDocument> documents, qint64 money,
                       std::map<std::string, Settled>& settled) {
    // Ordered by time, then tie text, then id, so documents with equal times always settle in the
    // same order.
    std::sort(documents.begin(), documents.end(), [](const WaitingDocument& a, const WaitingDocument& b) {
        return std::tie(a.at, a.tie, a.id) < std::tie(b.at, b.tie, b.id);
    });
    for (const WaitingDocument& document : documents) {
        if (money <= 0)
            break;
        auto& owed = settled[document.id];
        // For example, 9000 spread over bills due 5000 and then 6000 leaves them due 0 and 2000,
        // with 5000 and 4000 added to what was paid on each.
        const qint64 take = std::min(money, owed.due);
        owed.due -= take;
        owed.paid += take;
        money -= take;
    }
}

} // namespace

DueBook::DueBook(const Account& account) {
    std::map<std::string, qint64> paidAgainst;  // document id -> payments recorded against it
    std::map<std::string, qint64> notedAgainst; // document id -> its notes that move the account
    std::map<std::string, qint64> onAccount;    // party -> what it has with the shop, less the reverse
    // A payment naming a bill_id (checked first) or a purchase_id counts against that document
    // whatever its direction. A payment naming neither is party money: money in adds to it and
    // money out takes from it.
    for (const auto& [id, payment] : account.payments) {
        if (isCancelledDocument(payment))
            continue;
        const qint64 amount = bookPaise(payment, "amount_paise");
        const std::string document = !bookText(payment, "bill_id").empty() ? bookText(payment, "bill_id")
                                                                           : bookText(payment, "purchase_id");
        if (!document.empty())
            paidAgainst[document] += amount;
        else
            onAccount[bookText(payment, "party_id")] +=
                bookText(payment, "direction") == "in" ? amount : -amount;
    }
    // Notes whose money went back at once are skipped. A credit note on a known bill lowers that
    // bill, and otherwise raises the party's money. A debit note on a known purchase lowers that
    // purchase, and otherwise lowers the party's money, so it ends up settling purchases.
    for (const auto& [id, note] : account.notes) {
        if (isCancelledDocument(note) || !noteAdjustsAccount(note))
            continue;
        const bool credit = bookText(note, "kind") == "credit_note";
        const qint64 amount = bookPaise(note, "total_paise");
        if (credit) {
            if (const Json* bill = billOfCreditNote(account, note))
                notedAgainst[bookText(*bill, "id")] += amount;
            else
                onAccount[noteParty(account, note)] += amount;
        } else if (account.purchases.contains(bookText(note, "purchase_id"))) {
            notedAgainst[bookText(note, "purchase_id")] += amount;
        } else {
            onAccount[noteParty(account, note)] -= amount;
        }
    }
    // What each document still owes after what was set against it; any more is money on account.
    const auto owing = [&](const std::string& id, const std::string& partyId, qint64 owes, qint64 atCounter,
                           int toward) {
        // toward is +1 for bills and −1 for purchases: an overpaid bill gives the party money with
        // the shop, and an overpaid purchase gives the shop money with the party. For example, a
        // bill owing 8000 with 10000 paid against it stays due 0 and adds 2000 to the party.
        const qint64 rest = owes - paidAgainst[id] - notedAgainst[id];
        if (rest < 0 && !partyId.empty())
            onAccount[partyId] += toward * -rest;
        // paid counts the counter receipt and the payments against the document, but not its
        // notes.
        return Settled{std::max<qint64>(rest, 0), atCounter + paidAgainst[id]};
    };
    std::map<std::string, std::vector<WaitingDocument>> bills;
    for (const auto& [id, bill] : account.bills) {
        const std::string partyId = bookText(bill, "party_id");
        const bool cancelled = isCancelledDocument(bill);
        // A cancelled bill owes nothing, so every payment or note against it turns into money on
        // account through owing.
        const qint64 atCounter = cancelled ? 0 : counterReceived(bill);
        const qint64 owes = cancelled ? 0 : bookPaise(bill, "total_paise") - atCounter;
        m_bills[id] = owing(id, partyId, owes, atCounter, 1);
        // Only bills still due after the direct payments and notes wait for party money, grouped
        // by party.
        if (m_bills[id].due > 0)
            bills[partyId].push_back({dueSortTime(bill, "bill_date"), bookText(bill, "invoice_no"), id});
    }
    std::map<std::string, std::vector<WaitingDocument>> purchases;
    for (const auto& [id, purchase] : account.purchases) {
        const std::string partyId = bookText(purchase, "party_id");
        // Purchases have no counter receipt, so a live purchase owes its whole total before
        // payments and notes.
        const qint64 owes = isCancelledDocument(purchase) ? 0 : bookPaise(purchase, "total_paise");
        m_purchases[id] = owing(id, partyId, owes, 0, -1);
        if (m_purchases[id].due > 0) {
            const std::optional<QDate> day = purchaseDayOf(purchase);
            purchases[partyId].push_back(
                {day ? day->startOfDay().toMSecsSinceEpoch() : 0, bookText(purchase, "created_at"), id});
        }
    }
    // Positive party money settles that party's bills and negative money settles its purchases. An
    // empty party id is skipped, and whatever is left after every due document is not recorded
    // here.
    for (const auto& [partyId, money] : onAccount) {
        if (partyId.empty())
            continue;
        if (money > 0)
            settleOldestFirst(bills[partyId], money, m_bills);
        else if (money < 0)
            settleOldestFirst(purchases[partyId], -money, m_purchases);
    }
}

qint64 DueBook::billDue(const Json& bill) const {
    const auto it = m_bills.find(bookText(bill, "id"));
    // A cancelled bill, or one this book did not see, gives 0.
    return isCancelledDocument(bill) || it == m_bills.end() ? 0 : it->second.due;
}

qint64 DueBook::purchaseDue(const Json& purchase) const {
    const auto it = m_purchases.find(bookText(purchase, "id"));
    return isCancelledDocument(purchase) || it == m_purchases.end() ? 0 : it->second.due;
}

Json DueBook::bill(const Json& bill) const {
    Json answer = bill;
    const auto it = m_bills.find(bookText(bill, "id"));
    if (isCancelledDocument(bill) || it == m_bills.end())
        return answer;
    // paid_paise is capped at the bill total, so 10000 paid on an 8000 bill shows 8000.
    answer["paid_paise"] = std::min(it->second.paid, bookPaise(bill, "total_paise"));
    answer["balance_paise"] = it->second.due;
    return answer;
}

Json DueBook::purchase(const Json& purchase) const {
    Json answer = purchase;
    const auto it = m_purchases.find(bookText(purchase, "id"));
    if (isCancelledDocument(purchase) || it == m_purchases.end()) {
        answer["outstanding_paise"] = 0;
        answer["payment_status"] = nullptr;
        return answer;
    }
    const qint64 due = it->second.due;
    const qint64 paid = std::min(it->second.paid, bookPaise(purchase, "total_paise"));
    answer["outstanding_paise"] = due;
    answer["paid_paise"] = paid;
    // Nothing due reads as "paid" even when nothing was paid, for example on a purchase cleared
    // entirely by a debit note.
    answer["payment_status"] = due <= 0 ? "paid" : paid > 0 ? "part_paid" : "unpaid";
    return answer;
}

void settleBooks(Account& account) {
    // What was paid at the counter is kept as such before `paid_paise` comes to count the payments too.
    for (auto& [id, bill] : account.bills) {
        if (!bill.contains("received_paise"))
            bill["received_paise"] = counterReceived(bill);
    }
    // Built only after every bill carries received_paise, so counterReceived ignores the
    // paid_paise written below, and running settleBooks again gives the same figures.
    const DueBook due(account);
    for (auto& [id, bill] : account.bills)
        bill = due.bill(bill);
    for (auto& [id, purchase] : account.purchases)
        purchase = due.purchase(purchase);
}

Json sampleCreditBill(const std::string& id, const std::string& partyId, const QDate& day, qint64 taxable,
                      qint64 received) {
    // Each half is 6% of taxable, rounded toward zero by integer division. For example, taxable
    // 10000 gives CGST 600, SGST 600 and a total of 11200.
    const qint64 half = taxable * 6 / 100;
    const qint64 total = taxable + 2 * half;
    const Json tax{{"gst_rate_bp", 1200},
                   {"taxable_paise", taxable},
                   {"cgst_paise", half},
                   {"sgst_paise", half},
                   {"igst_paise", 0}};
    // The single line copies the tax fields and adds its own unit details and the bill's total.
    Json item = tax;
    item.update(Json{{"hsn", "3004"}, {"unit", "Tablets"}, {"qty_units", 10}, {"total_paise", total}});
    // balance_paise starts as the total less the counter receipt, since no payments are recorded
    // against a new sample bill.
    return Json{{"id", id},
                {"invoice_no", "INV/" + id},
                {"bill_date", day.toString(Qt::ISODate).toStdString() + "T05:30:00Z"},
                {"status", "final"},
                {"payment_mode", "credit"},
                {"party_id", partyId},
                {"place_of_supply", "27"},
                {"is_inter_state", false},
                {"taxable_paise", taxable},
                {"cgst_paise", half},
                {"sgst_paise", half},
                {"igst_paise", 0},
                {"total_paise", total},
                {"received_paise", received},
                {"paid_paise", received},
                {"balance_paise", total - received},
                {"items", Json::array({item})},
                {"tax_summary", Json::array({tax})}};
}

} // namespace trial
