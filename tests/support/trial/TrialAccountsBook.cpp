#include "support/trial/TrialAccountsBook.h"

#include "core/Inr.h"
#include "data/models/JsonDate.h"
#include "support/trial/TrialRoutes.h"

#include <QString>

#include <algorithm>
#include <map>
#include <tuple>

namespace trial {

namespace {

std::string bookText(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

qint64 bookPaise(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

std::string modeLabel(const std::string& mode) {
    static const std::map<std::string, std::string> labels{
        {"cash", "Cash"}, {"upi", "UPI"}, {"card", "Card"}, {"bank", "Bank"}, {"cheque", "Cheque"}};
    const auto it = labels.find(mode);
    return it == labels.end() ? mode : it->second;
}

// The party a note belongs to: its own party id, else the party of the bill or purchase it returns
// goods of, else the party of its name.
std::string noteParty(const Account& account, const Json& note) {
    if (const std::string own = bookText(note, "party_id"); !own.empty())
        return own;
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
    const std::string name = bookText(note, "party_name");
    for (const auto& [id, party] : account.parties) {
        if (!name.empty() && bookText(party, "name") == name)
            return id;
    }
    return {};
}

int kindOrder(const std::string& type) {
    return type == "payment" ? 1 : 0;
}

} // namespace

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
    const auto add = [&book](BookEntry entry, const Json& row, const char* dateKey) {
        const std::optional<QDate> day = storedDay(row, dateKey);
        entry.date = row.value(dateKey, Json(nullptr));
        entry.day = day.value_or(QDate());
        book.push_back(std::move(entry));
    };
    for (const auto& [id, bill] : account.bills) {
        if (bookText(bill, "party_id") != partyId || bookText(bill, "status") == "cancelled")
            continue;
        const qint64 total = bookPaise(bill, "total_paise");
        const qint64 received =
            std::min(total, bill.contains("received_paise") ? bookPaise(bill, "received_paise")
                                                            : bookPaise(bill, "paid_paise"));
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
        const char* dateKey = purchase.contains("invoice_date") && purchase["invoice_date"].is_string()
                                  ? "invoice_date"
                                  : "created_at";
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
        if (noteParty(account, note) != partyId || bookText(note, "status") == "cancelled")
            continue;
        const bool credit = bookText(note, "kind") == "credit_note";
        // A sale return paid back in money leaves the account where it was (the refund balances the
        // note); only one adjusted in account, or kept without a refund mode, lowers what is owed.
        if (const std::string refund = bookText(note, "refund_mode");
            credit && !refund.empty() && refund != "credit")
            continue;
        const qint64 total = bookPaise(note, "total_paise");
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
    std::stable_sort(book.begin(), book.end(), [](const BookEntry& a, const BookEntry& b) {
        if (a.day != b.day)
            return a.day < b.day;
        if (kindOrder(a.type) != kindOrder(b.type))
            return kindOrder(a.type) < kindOrder(b.type);
        return a.date.dump() < b.date.dump();
    });
    return book;
}

qint64 partyBalance(const Account& account, const Json& party) {
    qint64 balance = bookPaise(party, "opening_balance_paise");
    for (const BookEntry& entry : partyBook(account, bookText(party, "id")))
        balance += entry.debitPaise - entry.creditPaise;
    return balance;
}

std::optional<QDate> purchaseDayOf(const Json& purchase) {
    if (std::optional<QDate> day = storedDay(purchase, "invoice_date"))
        return day;
    return storedDay(purchase, "created_at");
}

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

namespace {

// A document waiting for money on account, in the order money is set against it.
struct WaitingDocument {
    qint64 at = 0; // the document's time, milliseconds since the epoch
    std::string tie;
    std::string id;
    qint64 due = 0;
};

qint64 dueSortTime(const Json& row, const char* key) {
    const std::optional<QDateTime> at = parseJsonDate(QString::fromStdString(bookText(row, key)));
    return at ? at->toMSecsSinceEpoch() : 0;
}

// Sets each party's money on account against its waiting documents, the oldest first.
void settleOnAccount(std::map<std::string, std::vector<WaitingDocument>>& waiting,
                     std::map<std::string, qint64> pool, std::map<std::string, qint64>& settled) {
    for (auto& [partyId, documents] : waiting) {
        qint64& left = pool[partyId];
        std::sort(documents.begin(), documents.end(), [](const WaitingDocument& a, const WaitingDocument& b) {
            return std::tie(a.at, a.tie, a.id) < std::tie(b.at, b.tie, b.id);
        });
        for (const WaitingDocument& document : documents) {
            if (left <= 0)
                break;
            const qint64 take = std::min(left, document.due);
            settled[document.id] = take;
            left -= take;
        }
    }
}

bool isCancelledDocument(const Json& row) {
    return bookText(row, "status") == "cancelled";
}

} // namespace

DueBook::DueBook(const Account& account) {
    std::map<std::string, qint64> received; // party -> money received on account
    std::map<std::string, qint64> paid;     // party -> money paid on account
    for (const auto& [id, payment] : account.payments) {
        if (isCancelledDocument(payment) || !bookText(payment, "bill_id").empty() ||
            !bookText(payment, "purchase_id").empty())
            continue;
        auto& pool = bookText(payment, "direction") == "in" ? received : paid;
        pool[bookText(payment, "party_id")] += bookPaise(payment, "amount_paise");
    }
    std::map<std::string, std::vector<WaitingDocument>> bills;
    for (const auto& [id, bill] : account.bills) {
        const std::string partyId = bookText(bill, "party_id");
        if (!received.contains(partyId) || isCancelledDocument(bill) || bookPaise(bill, "balance_paise") <= 0)
            continue;
        bills[partyId].push_back({dueSortTime(bill, "bill_date"), bookText(bill, "invoice_no"), id,
                                  bookPaise(bill, "balance_paise")});
    }
    std::map<std::string, std::vector<WaitingDocument>> purchases;
    for (const auto& [id, purchase] : account.purchases) {
        const std::string partyId = bookText(purchase, "party_id");
        if (!paid.contains(partyId) || isCancelledDocument(purchase) ||
            bookPaise(purchase, "outstanding_paise") <= 0)
            continue;
        const std::optional<QDate> day = purchaseDayOf(purchase);
        purchases[partyId].push_back({day ? day->startOfDay().toMSecsSinceEpoch() : 0,
                                      bookText(purchase, "created_at"), id,
                                      bookPaise(purchase, "outstanding_paise")});
    }
    settleOnAccount(bills, std::move(received), m_billSettled);
    settleOnAccount(purchases, std::move(paid), m_purchaseSettled);
}

qint64 DueBook::billDue(const Json& bill) const {
    if (isCancelledDocument(bill))
        return 0;
    const auto settled = m_billSettled.find(bookText(bill, "id"));
    return bookPaise(bill, "balance_paise") - (settled == m_billSettled.end() ? 0 : settled->second);
}

qint64 DueBook::purchaseDue(const Json& purchase) const {
    if (isCancelledDocument(purchase))
        return 0;
    const auto settled = m_purchaseSettled.find(bookText(purchase, "id"));
    return bookPaise(purchase, "outstanding_paise") -
           (settled == m_purchaseSettled.end() ? 0 : settled->second);
}

Json DueBook::bill(const Json& bill) const {
    Json answer = bill;
    if (isCancelledDocument(bill))
        return answer;
    const qint64 settled = bookPaise(bill, "balance_paise") - billDue(bill);
    answer["paid_paise"] = bookPaise(bill, "paid_paise") + settled;
    answer["balance_paise"] = billDue(bill);
    return answer;
}

Json DueBook::purchase(const Json& purchase) const {
    Json answer = purchase;
    if (isCancelledDocument(purchase)) {
        answer["payment_status"] = nullptr;
        return answer;
    }
    const qint64 due = purchaseDue(purchase);
    const qint64 paid = bookPaise(purchase, "paid_paise") + bookPaise(purchase, "outstanding_paise") - due;
    answer["outstanding_paise"] = due;
    answer["paid_paise"] = paid;
    answer["payment_status"] = due <= 0 ? "paid" : paid > 0 ? "part_paid" : "unpaid";
    return answer;
}

Json sampleCreditBill(const std::string& id, const std::string& partyId, const QDate& day, qint64 taxable,
                      qint64 received) {
    const qint64 half = taxable * 6 / 100;
    const qint64 total = taxable + 2 * half;
    const Json tax{{"gst_rate_bp", 1200},
                   {"taxable_paise", taxable},
                   {"cgst_paise", half},
                   {"sgst_paise", half},
                   {"igst_paise", 0}};
    Json item = tax;
    item.update(Json{{"hsn", "3004"}, {"unit", "Tablets"}, {"qty_units", 10}, {"total_paise", total}});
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
