/*
 * Serves fake endpoints for tests covering parties, payments and return notes, all reading and
 * writing the Account held by the Call. Parties can be listed with filtering, case-insensitive
 * name sorting and paging, or shown one at a time with their open bills and purchases. Create and
 * update both check the whole body through readParty before anything is stored. Creating a party
 * or recording a payment uses an id chosen by the client, so posting the same id again returns the
 * stored record marked replayed. Each handler that stores something sets call.changed.
 */
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "core/Inr.h"
#include "domain/GstStates.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace trial {

namespace {

// Upper bound for per_page. A larger request is clamped to it, so per_page=500 gives pages of 100.
constexpr qint64 kMaxPartiesPerPage = 100;

using FieldErrors = std::vector<std::pair<std::string, std::string>>;

// Turns an empty result from textField into an empty string, so an absent key compares equal to ""
// when checking ids and statuses.
std::string textIn(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

// Counts only integer JSON numbers. A missing key, a float such as 12.5 or a string all read as 0.
qint64 paiseIn(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Case-insensitive substring test used by the list search.
bool isFolded(const std::string& haystack, const QString& needle) {
    return QString::fromStdString(haystack).contains(needle, Qt::CaseInsensitive);
}

bool billCancelled(const Json& bill) {
    return textIn(bill, "status") == "cancelled";
}

// The ledger's closing balance: the opening balance and every live document and payment.
qint64 balanceOf(const Account& account, const Json& party) {
    return partyBalance(account, party);
}

// Works on a copy of the stored party, so the computed balance_paise appears in the reply but is
// never written back.
Json partyAnswer(const Account& account, const Json& party) {
    Json answer = party;
    answer["balance_paise"] = balanceOf(account, party);
    return answer;
}

// The party's bills and purchases with money still to pay on them, oldest first (what is due on each
// as DueBook works it out, money on account set against the oldest).
Json openDocuments(const Account& account, const std::string& partyId) {
    // Built once per call, so every document's due amount comes from the same view of the account.
    const DueBook due(account);
    struct Open {
        qint64 at = 0;
        Json row;
    };
    std::vector<Open> open;
    // Documents with no date map to 0, which sorts them ahead of every dated document.
    const auto when = [](const std::optional<QDate>& day) {
        return day ? day->startOfDay().toMSecsSinceEpoch() : 0;
    };
    // The due amount is computed before the party check, so every bill in the account is worked
    // out, not only this party's.
    for (const auto& [id, bill] : account.bills) {
        const qint64 outstanding = due.billDue(bill);
        if (textIn(bill, "party_id") != partyId || outstanding <= 0)
            continue;
        open.push_back(
            {when(storedDay(bill, "bill_date")), Json{{"type", "bill"},
                                                      {"id", id},
                                                      {"number", bill.value("invoice_no", Json(nullptr))},
                                                      {"date", bill.value("bill_date", Json(nullptr))},
                                                      {"total_paise", paiseIn(bill, "total_paise")},
                                                      {"outstanding_paise", outstanding}}});
    }
    for (const auto& [id, purchase] : account.purchases) {
        const qint64 outstanding = due.purchaseDue(purchase);
        if (textIn(purchase, "party_id") != partyId || outstanding <= 0)
            continue;
        // The date comes from purchaseDayOf rather than a stored field, and the reply carries it
        // as an ISO day.
        const std::optional<QDate> day = purchaseDayOf(purchase);
        open.push_back(
            {when(day), Json{{"type", "purchase"},
                             {"id", id},
                             {"number", purchase.value("supplier_invoice_no", Json(nullptr))},
                             {"date", day ? Json(day->toString(Qt::ISODate).toStdString()) : Json(nullptr)},
                             {"total_paise", paiseIn(purchase, "total_paise")},
                             {"outstanding_paise", outstanding}}});
    }
    // The sort is stable and bills are pushed before purchases, so on the same day a bill stays
    // ahead of a purchase.
    std::stable_sort(open.begin(), open.end(), [](const Open& a, const Open& b) { return a.at < b.at; });
    Json rows = Json::array();
    for (Open& document : open)
        rows.push_back(std::move(document.row));
    return rows;
}

// An empty filter matches every party, and a party of type "both" matches any filter, so
// type=supplier returns suppliers and "both" parties.
bool matchesType(const Json& party, const std::string& type) {
    const std::string own = textIn(party, "type");
    return type.empty() || own == type || own == "both";
}

FakeReply listParties(Call& call) {
    const RecordedRequest& request = call.request;
    const std::string type = request.queryValue("type").value_or(std::string());
    const QString q = QString::fromStdString(request.queryValue("q").value_or(std::string())).trimmed();
    // atoll returns 0 for text that is not a number, and max raises that, or any negative value,
    // to page 1.
    const qint64 page = std::max<qint64>(1, std::atoll(request.queryValue("page").value_or("1").c_str()));
    const qint64 asked = std::atoll(request.queryValue("per_page").value_or("50").c_str());
    // A missing per_page becomes 50, and 0 or non-numeric text is raised to 1.
    const qint64 perPage = std::clamp<qint64>(asked, 1, kMaxPartiesPerPage);

    std::vector<const Json*> chosen;
    for (const auto& [id, party] : call.account->parties) {
        if (!matchesType(party, type))
            continue;
        // A non-empty q keeps a party when it matches its name, phone or GSTIN.
        if (!q.isEmpty() && !isFolded(textIn(party, "name"), q) && !isFolded(textIn(party, "phone"), q) &&
            !isFolded(textIn(party, "gstin"), q))
            continue;
        chosen.push_back(&party);
    }
    // std::sort is not stable, so parties whose names are equal ignoring case come out in no fixed
    // order.
    std::sort(chosen.begin(), chosen.end(), [](const Json* a, const Json* b) {
        return QString::fromStdString(textIn(*a, "name"))
                   .compare(QString::fromStdString(textIn(*b, "name")), Qt::CaseInsensitive) < 0;
    });
    const qint64 all = static_cast<qint64>(chosen.size());
    Json rows = Json::array();
    qint64 total = 0;
    // Every match adds to total, not only those on the page. With 120 matches, per_page 50 and
    // page 2, rows 50 to 99 are returned but the sum covers all 120.
    for (qint64 i = 0; i < all; ++i) {
        Json row = partyAnswer(*call.account, *chosen[size_t(i)]);
        total += paiseIn(row, "balance_paise");
        if (i >= (page - 1) * perPage && i < page * perPage)
            rows.push_back(std::move(row));
    }
    // last_page rounds up and is never below 1. For example, all=120 and perPage=50 give
    // (120+49)/50 = 3, and no matches still give 1.
    return FakeReply::json(200, Json{{"data", std::move(rows)},
                                     {"meta",
                                      {{"current_page", page},
                                       {"last_page", std::max<qint64>(1, (all + perPage - 1) / perPage)},
                                       {"total", all}}},
                                     {"summary", {{"count", all}, {"total_paise", total}}}});
}

FakeReply showParty(Call& call) {
    // params.at(0) is the id captured by the route pattern.
    const auto it = call.account->parties.find(call.params.at(0));
    if (it == call.account->parties.end())
        return message(404, "This party was not found.");
    return FakeReply::json(200, Json{{"party", partyAnswer(*call.account, it->second)},
                                     {"open_documents", openDocuments(*call.account, it->first)}});
}

// A text field that may be null: its trimmed text, empty for null; an error when it is neither or
// longer than `limit`.
std::optional<std::string> optionalText(const Json& body, const char* key, size_t limit, FieldErrors& errors,
                                        const std::string& tooLong) {
    // A missing or null value becomes an empty string, which nullIfEmpty later stores as null.
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::string();
    // A non-string value gets the same message as over-long text. Length is counted in QString
    // units after trimming.
    if (!it->is_string() ||
        QString::fromStdString(it->get<std::string>()).trimmed().size() > qsizetype(limit)) {
        errors.emplace_back(key, tooLong);
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>()).trimmed().toStdString();
}

Json nullIfEmpty(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

// Checks a party body (every field, as the app sends it) and makes the stored party from it.
FieldErrors readParty(const Json& body, const Account& account, const std::string& id, Json& party) {
    FieldErrors errors;
    // Any type outside these three is rejected, including an empty or missing one.
    static const std::set<std::string> types{"customer", "supplier", "both"};
    const std::string type = textIn(body, "type");
    if (!types.count(type))
        errors.emplace_back("type", "Choose customer, supplier or both.");
    // The name is trimmed first, so a name of only spaces counts as empty. Exactly 100 characters
    // is still accepted.
    const std::string name = QString::fromStdString(textIn(body, "name")).trimmed().toStdString();
    if (name.empty())
        errors.emplace_back("name", "Enter the party's name.");
    else if (QString::fromStdString(name).size() > 100)
        errors.emplace_back("name", "Keep the name under 100 characters.");
    const auto phone = optionalText(body, "phone", 20, errors, "Keep the phone under 20 characters.");
    // A nullopt from gstinField is an error. An empty result skips the duplicate check and is
    // later stored as null.
    const std::optional<std::string> gstin = gstinField(body, "gstin");
    if (!gstin) {
        errors.emplace_back("gstin", "This GSTIN is not valid.");
    } else if (!gstin->empty()) {
        // Skips the party's own id, so an update that keeps its GSTIN does not clash with itself.
        for (const auto& [otherId, other] : account.parties) {
            if (otherId != id && textIn(other, "gstin") == *gstin) {
                errors.emplace_back("gstin", "Another party already has this GSTIN.");
                break;
            }
        }
    }
    // Text longer than two characters and an unknown code both get the same message.
    const auto state = optionalText(body, "state_code", 2, errors, "Choose a state from the list.");
    if (state && !state->empty() && !GstStates::contains(QString::fromStdString(*state)))
        errors.emplace_back("state_code", "Choose a state from the list.");
    const auto address = optionalText(body, "address", 500, errors, "Keep the address under 500 characters.");
    const auto opening = body.find("opening_balance_paise");
    // An absent or null opening balance is accepted and stored as 0 through paiseIn. A float or a
    // string is rejected.
    if (opening != body.end() && !opening->is_null() && !opening->is_number_integer())
        errors.emplace_back("opening_balance_paise", "The opening balance must be a whole amount of paise.");
    const auto notes = optionalText(body, "notes", 2000, errors, "Keep the notes under 2000 characters.");
    // Every field is checked before returning, so the client sees all errors at once. Each nullopt
    // above has added an error, so the dereferences below only run when every optional holds a
    // value.
    if (!errors.empty())
        return errors;
    // Built fresh from the body, with no created_at. The callers set that field.
    party = Json{{"id", id},
                 {"type", type},
                 {"name", name},
                 {"phone", nullIfEmpty(*phone)},
                 {"gstin", nullIfEmpty(*gstin)},
                 {"state_code", nullIfEmpty(*state)},
                 {"address", nullIfEmpty(*address)},
                 {"opening_balance_paise", paiseIn(body, "opening_balance_paise")},
                 {"notes", nullIfEmpty(*notes)}};
    return errors;
}

FakeReply createParty(Call& call) {
    const Json body = call.body();
    // The id is chosen by the client. A repeat POST with a known id returns the stored party with
    // replayed set, without checking the new body.
    const std::string id = textIn(body, "id");
    if (id.empty())
        return invalid({{"id", "A party needs its id."}});
    Account& account = *call.account;
    if (const auto it = account.parties.find(id); it != account.parties.end())
        return FakeReply::json(200, Json{{"party", partyAnswer(account, it->second)}, {"replayed", true}});
    Json party;
    if (FieldErrors errors = readParty(body, account, id, party); !errors.empty())
        return invalid(errors);
    party["created_at"] = isoUtc(call.now);
    account.parties[id] = party;
    call.changed = true;
    return FakeReply::json(201, Json{{"party", partyAnswer(account, party)}});
}

FakeReply updateParty(Call& call) {
    Account& account = *call.account;
    const auto it = account.parties.find(call.params.at(0));
    if (it == account.parties.end())
        return message(404, "This party was not found.");
    Json party;
    // The body is checked as a full party, so a PATCH that leaves out a field clears it or fails
    // on it.
    if (FieldErrors errors = readParty(call.body(), account, it->first, party); !errors.empty())
        return invalid(errors);
    // readParty builds a new object, so the original created_at is copied over here. Otherwise it
    // would be lost.
    party["created_at"] = it->second.value("created_at", Json(nullptr));
    it->second = party;
    call.changed = true;
    return FakeReply::json(200, Json{{"party", partyAnswer(account, party)}});
}

// The length check requires the YYYY-MM-DD form on top of a valid ISO date.
bool validDay(const std::string& text) {
    return text.size() == 10 && QDate::fromString(QString::fromStdString(text), Qt::ISODate).isValid();
}

FakeReply recordPayment(Call& call) {
    const Json body = call.body();
    const std::string id = textIn(body, "id");
    if (id.empty())
        return invalid({{"id", "A payment needs its id."}});
    Account& account = *call.account;
    // A replay returns the stored payment unchanged, even if the new body differs.
    if (const auto it = account.payments.find(id); it != account.payments.end())
        return FakeReply::json(200, Json{{"payment", it->second}, {"replayed", true}});

    FieldErrors errors;
    const std::string partyId = textIn(body, "party_id");
    if (!account.parties.count(partyId))
        errors.emplace_back("party_id", "Choose the party.");
    const std::string direction = textIn(body, "direction");
    if (direction != "in" && direction != "out")
        errors.emplace_back("direction", "Say whether the money came in or went out.");
    const auto amountIt = body.find("amount_paise");
    // When the amount is invalid it is still read, as 0, so the bill and purchase checks below see
    // 0.
    const qint64 amount = paiseIn(body, "amount_paise");
    if (amountIt == body.end() || !amountIt->is_number_integer() || amount <= 0)
        errors.emplace_back("amount_paise", "Enter an amount above zero.");
    static const std::set<std::string> modes{"cash", "upi", "card", "bank", "cheque"};
    if (!modes.count(textIn(body, "mode")))
        errors.emplace_back("mode", "Choose how the money moved.");
    if (!validDay(textIn(body, "payment_date")))
        errors.emplace_back("payment_date", "Give the payment's date.");
    const DueBook due(account);
    const Json* bill = nullptr;
    const Json* purchase = nullptr;
    // contains is true even for a null value, so sending both keys is rejected even when one of
    // them is null.
    if (body.contains("bill_id") && body.contains("purchase_id")) {
        errors.emplace_back("purchase_id", "A payment settles one bill or one purchase.");
    } else if (body.contains("bill_id")) {
        const auto found = account.bills.find(textIn(body, "bill_id"));
        // A bill must belong to the chosen party, must not be cancelled, and can only take money
        // coming in. A purchase below needs money going out.
        if (found == account.bills.end() || textIn(found->second, "party_id") != partyId ||
            billCancelled(found->second) || direction != "in") {
            errors.emplace_back("bill_id", "This bill is not open for this party.");
        } else {
            bill = &found->second;
            const qint64 owed = due.billDue(*bill);
            // Paying more than DueBook says is due is rejected. For example, with 500 paise due, a
            // payment of 600 gets a message naming the formatted due amount and the invoice
            // number.
            if (amount > owed)
                errors.emplace_back("amount_paise", "Only " + Inr::format(owed).toStdString() +
                                                        " is due on " + textIn(*bill, "invoice_no") + ".");
        }
    } else if (body.contains("purchase_id")) {
        const auto found = account.purchases.find(textIn(body, "purchase_id"));
        if (found == account.purchases.end() || textIn(found->second, "party_id") != partyId ||
            textIn(found->second, "status") == "cancelled" || direction != "out") {
            errors.emplace_back("purchase_id", "This purchase is not open for this party.");
        } else {
            purchase = &found->second;
            const qint64 owed = due.purchaseDue(*purchase);
            if (amount > owed)
                errors.emplace_back("amount_paise", "Only " + Inr::format(owed).toStdString() +
                                                        " is due on " +
                                                        textIn(*purchase, "supplier_invoice_no") + ".");
        }
    }
    if (!errors.empty())
        return invalid(errors);

    // Reference and notes are trimmed, and a blank value is stored as null.
    const auto optional = [&body](const char* key) {
        const std::string text = QString::fromStdString(textIn(body, key)).trimmed().toStdString();
        return nullIfEmpty(text);
    };
    // bill_id and purchase_id are stored only when they passed the checks above, and are null
    // otherwise.
    Json payment{{"id", id},
                 {"party_id", partyId},
                 {"direction", direction},
                 {"amount_paise", amount},
                 {"mode", textIn(body, "mode")},
                 {"reference", optional("reference")},
                 {"payment_date", textIn(body, "payment_date")},
                 {"notes", optional("notes")},
                 {"bill_id", bill ? Json(textIn(body, "bill_id")) : Json(nullptr)},
                 {"purchase_id", purchase ? Json(textIn(body, "purchase_id")) : Json(nullptr)},
                 {"status", "active"},
                 {"device_id", body.value("device_id", Json(nullptr))},
                 {"created_at", isoUtc(call.now)}};
    account.payments[id] = payment;
    call.changed = true;
    return FakeReply::json(201, Json{{"payment", payment}});
}

// A credit note under /sale-returns, a debit note under /purchase-returns.
Handler noteReader(bool credit) {
    // Credit and debit notes share one map, and kind decides which route can see a note. A debit
    // note requested under /sale-returns gets a 404.
    return [credit](Call& call) {
        const auto it = call.account->notes.find(call.params.at(0));
        if (it == call.account->notes.end() || (textIn(it->second, "kind") == "credit_note") != credit)
            return message(404,
                           credit ? "This credit note was not found." : "This debit note was not found.");
        return FakeReply::json(200, Json{{credit ? "sale_return" : "purchase_return", it->second}});
    };
}

} // namespace

// Each pattern captures the id as params[0], and every route needs Access::Account.
void addPartyRoutes(RouteTable& routes) {
    routes.add("GET", "/parties", Access::Account, listParties);
    routes.add("GET", "/parties/([^/]+)", Access::Account, showParty);
    routes.add("POST", "/parties", Access::Account, createParty);
    routes.add("PATCH", "/parties/([^/]+)", Access::Account, updateParty);
    routes.add("POST", "/payments", Access::Account, recordPayment);
    routes.add("GET", "/sale-returns/([^/]+)", Access::Account, noteReader(true));
    routes.add("GET", "/purchase-returns/([^/]+)", Access::Account, noteReader(false));
}

} // namespace trial
