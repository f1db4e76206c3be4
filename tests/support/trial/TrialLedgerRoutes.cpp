#include "data/models/JsonDate.h"
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "core/Inr.h"

#include <QString>

#include <algorithm>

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

Json entryJson(const BookEntry& entry, qint64 balance) {
    return Json{{"type", entry.type},
                {"id", entry.id},
                {"number", entry.number},
                {"date", entry.date},
                {"description", entry.description},
                {"debit_paise", entry.debitPaise},
                {"credit_paise", entry.creditPaise},
                {"balance_paise", balance}};
}

std::optional<QDate> queryDay(const RecordedRequest& request, const char* key, bool& bad) {
    const std::optional<std::string> text = request.queryValue(key);
    if (!text)
        return std::nullopt;
    const QDate day = QDate::fromString(QString::fromStdString(*text), Qt::ISODate);
    if (!day.isValid() || text->size() != 10)
        bad = true;
    return day;
}

FakeReply showLedger(Call& call) {
    const Account& account = *call.account;
    const auto it = account.parties.find(call.params.at(0));
    if (it == account.parties.end())
        return message(404, "This party was not found.");
    bool bad = false;
    const std::optional<QDate> from = queryDay(call.request, "from", bad);
    const std::optional<QDate> to = queryDay(call.request, "to", bad);
    if (bad)
        return invalid({{"from", "Give the dates as yyyy-mm-dd."}});
    if (from && to && *to < *from)
        return invalid({{"to", "The end date is before the start date."}});

    qint64 opening = bookPaise(it->second, "opening_balance_paise");
    qint64 balance = opening;
    qint64 debit = 0;
    qint64 credit = 0;
    Json entries = Json::array();
    for (const BookEntry& entry : partyBook(account, it->first)) {
        if (from && entry.day < *from) {
            opening += entry.debitPaise - entry.creditPaise;
            balance = opening;
            continue;
        }
        if (to && entry.day > *to)
            continue;
        balance += entry.debitPaise - entry.creditPaise;
        debit += entry.debitPaise;
        credit += entry.creditPaise;
        entries.push_back(entryJson(entry, balance));
    }
    Json party = it->second;
    party["balance_paise"] = partyBalance(account, it->second);
    const auto day = [](const std::optional<QDate>& d) {
        return d ? Json(d->toString(Qt::ISODate).toStdString()) : Json(nullptr);
    };
    return FakeReply::json(200, Json{{"party", party},
                                     {"from", day(from)},
                                     {"to", day(to)},
                                     {"opening_paise", opening},
                                     {"debit_paise", debit},
                                     {"credit_paise", credit},
                                     {"closing_paise", balance},
                                     {"entries", std::move(entries)},
                                     {"seller", account.shop}});
}

FakeReply cancelPayment(Call& call) {
    Account& account = *call.account;
    const auto it = account.payments.find(call.params.at(0));
    if (it == account.payments.end())
        return message(404, "This payment was not found.");
    Json& payment = it->second;
    if (bookText(payment, "status") == "cancelled")
        return FakeReply::json(200, Json{{"payment", payment}, {"replayed", true}});
    const Json body = call.body();
    const std::string reason = QString::fromStdString(bookText(body, "reason")).trimmed().toStdString();
    if (QString::fromStdString(reason).size() > 255)
        return invalid({{"reason", "Keep the reason under 255 characters."}});
    // A payment against a bill leaves the bill due again.
    if (const std::string billId = bookText(payment, "bill_id"); !billId.empty()) {
        if (const auto bill = account.bills.find(billId); bill != account.bills.end()) {
            const qint64 amount = bookPaise(payment, "amount_paise");
            bill->second["paid_paise"] = bookPaise(bill->second, "paid_paise") - amount;
            bill->second["balance_paise"] = bookPaise(bill->second, "balance_paise") + amount;
        }
    }
    payment["status"] = "cancelled";
    payment["cancel_reason"] = reason.empty() ? Json(nullptr) : Json(reason);
    payment["cancelled_at"] = isoUtc(call.now);
    call.changed = true;
    return FakeReply::json(200, Json{{"payment", payment}});
}

FakeReply deleteParty(Call& call) {
    Account& account = *call.account;
    const auto it = account.parties.find(call.params.at(0));
    if (it == account.parties.end())
        return message(404, "This party was not found.");
    const qint64 balance = partyBalance(account, it->second);
    if (balance != 0)
        return message(422, "This party has " + Inr::format(balance < 0 ? -balance : balance).toStdString() +
                                (balance > 0 ? " to collect" : " to pay") +
                                ". Settle the balance before deleting it.");
    account.parties.erase(it);
    call.changed = true;
    return FakeReply::json(200, Json{{"deleted", true}});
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

void addLedgerRoutes(RouteTable& routes) {
    routes.add("GET", "/parties/([^/]+)/ledger", Access::Account, showLedger);
    routes.add("POST", "/payments/([^/]+)/cancel", Access::Account, cancelPayment);
    routes.add("DELETE", "/parties/([^/]+)", Access::Account, deleteParty);
}

} // namespace trial
