/*
 * Serves a party's ledger statement, payment cancellation and party deletion for the trial
 * server's account routes. showLedger walks partyBook's entries for the party: entries before the
 * from date fold into the opening balance, entries after the to date are skipped, and the rest
 * build a running balance of debits less credits. cancelPayment only marks the payment cancelled,
 * and deleteParty checks partyBalance, so both rely on the accounts book working balances out from
 * the stored payments. A handler sets call.changed only when it alters the account.
 */
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "core/Inr.h"

#include <QString>

#include <algorithm>

namespace trial {

namespace {

// A missing or non-text field reads as an empty string.
std::string ledgerText(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

// Only integer JSON numbers count; a missing, fractional or text amount reads as 0.
qint64 ledgerPaise(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// `balance` is the running balance after this entry, which the caller keeps.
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

// An absent key gives no date and leaves `bad` alone. A value that is not a valid ISO date of
// exactly ten characters sets `bad`, and the caller shares that flag between both keys, so either
// mistake gives the same one error.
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

    // For example, an opening of 1000 and an entry before `from` with a debit of 500 give an
    // opening of 1500. A later in-range credit of 200 then leaves a closing of 1300, and debit and
    // credit total only the in-range entries.
    qint64 opening = ledgerPaise(it->second, "opening_balance_paise");
    qint64 balance = opening;
    qint64 debit = 0;
    qint64 credit = 0;
    Json entries = Json::array();
    for (const BookEntry& entry : partyBook(account, it->first)) {
        // An entry before the range moves the opening, and balance is reset to it so the first
        // entry shown starts from there.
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
    // This is the party's balance over all its entries, whatever the date range.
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
    // A repeated cancel changes nothing, ignores any new reason and marks the reply as replayed.
    if (ledgerText(payment, "status") == "cancelled")
        return FakeReply::json(200, Json{{"payment", payment}, {"replayed", true}});
    const Json body = call.body();
    const std::string reason = QString::fromStdString(ledgerText(body, "reason")).trimmed().toStdString();
    // The limit counts the trimmed reason in UTF-16 code units.
    if (QString::fromStdString(reason).size() > 255)
        return invalid({{"reason", "Keep the reason under 255 characters."}});
    // What it paid of a bill or purchase, or kept on account, is due again as the books settle anew.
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
    // A positive balance is money to collect from the party and a negative one money to pay it;
    // the message shows its size either way.
    if (balance != 0)
        return message(422, "This party has " + Inr::format(balance < 0 ? -balance : balance).toStdString() +
                                (balance > 0 ? " to collect" : " to pay") +
                                ". Settle the balance before deleting it.");
    account.parties.erase(it);
    call.changed = true;
    return FakeReply::json(200, Json{{"deleted", true}});
}

} // namespace

void addLedgerRoutes(RouteTable& routes) {
    // Each pattern's capture group is what the handlers read as call.params.at(0), the party or
    // payment id.
    routes.add("GET", "/parties/([^/]+)/ledger", Access::Account, showLedger);
    routes.add("POST", "/payments/([^/]+)/cancel", Access::Account, cancelPayment);
    routes.add("DELETE", "/parties/([^/]+)", Access::Account, deleteParty);
}

} // namespace trial
