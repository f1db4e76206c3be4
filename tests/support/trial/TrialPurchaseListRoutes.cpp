/*
 * Answers three account routes from the account's purchases map: a filtered, sorted and paged
 * list, a single purchase, and a cancel. Every purchase sent back passes through DueBook first.
 * The list's summary covers all matching purchases, not just the page shown. Cancel runs its
 * checks in a fixed order: existence, already cancelled, returns, device id, reason length, then
 * stock on hand. Only after all of them pass does it move stock and mark the purchase.
 */
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

// The purchases the trial server keeps: the list (from a first day, searched by supplier or invoice
// number, paged, with the range's total and count of live purchases), one purchase, and its cancel,
// which takes the stock it brought in out of its batches once, through the change feed. Each purchase
// is answered with what is still due on it (DueBook). A purchase whose goods went back to the supplier
// in part is not cancelled: its debit note stands.
namespace trial {

namespace {

// Page size shared by the slice of rows and by last_page, so the two always agree.
constexpr qint64 kPurchasesPerPage = 20;

std::string purchaseText(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

qint64 purchaseNumber(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

bool purchaseCancelled(const Json& purchase) {
    return purchaseText(purchase, "status") == "cancelled";
}

// The purchase's day: its invoice date, else when it was recorded.
std::string purchaseDay(const Json& purchase) {
    const std::string day = purchaseText(purchase, "invoice_date");
    // Keeps the "yyyy-MM-dd" head of an ISO date or timestamp, so days compare as strings against
    // the from query. A purchase with neither date gets an empty day, which sorts before any
    // non-empty from and is dropped.
    return (day.empty() ? purchaseText(purchase, "created_at") : day).substr(0, 10);
}

Json purchaseRowOf(const DueBook& due, const Json& stored) {
    const Json purchase = due.purchase(stored);
    const auto items = purchase.find("items");
    // Any missing field comes out as null, and status defaults to "active". items_count is zero
    // unless items is an array.
    return Json{{"id", purchase.value("id", Json(nullptr))},
                {"party_id", purchase.value("party_id", Json(nullptr))},
                {"supplier_name", purchase.value("supplier_name", Json(nullptr))},
                {"supplier_invoice_no", purchase.value("supplier_invoice_no", Json(nullptr))},
                {"invoice_date", purchase.value("invoice_date", Json(nullptr))},
                {"total_paise", purchaseNumber(purchase, "total_paise")},
                {"outstanding_paise", purchaseNumber(purchase, "outstanding_paise")},
                {"payment_status", purchase.value("payment_status", Json(nullptr))},
                {"items_count", items != purchase.end() && items->is_array() ? qint64(items->size()) : 0},
                {"status", purchase.value("status", Json("active"))}};
}

FakeReply listPurchases(Call& call) {
    const RecordedRequest& request = call.request;
    const std::string from = request.queryValue("from").value_or(std::string());
    const QString q = QString::fromStdString(request.queryValue("q").value_or(std::string())).trimmed();
    // A non-numeric or missing page parses as 0 or 1 and is clamped to at least 1. For example
    // "page=abc" gives page 1.
    const qint64 page = std::max<qint64>(1, std::atoll(request.queryValue("page").value_or("1").c_str()));
    std::vector<const Json*> chosen;
    for (const auto& [id, purchase] : call.account->purchases) {
        if (!from.empty() && purchaseDay(purchase) < from)
            continue;
        if (!q.isEmpty() &&
            !QString::fromStdString(purchaseText(purchase, "supplier_name"))
                 .contains(q, Qt::CaseInsensitive) &&
            !QString::fromStdString(purchaseText(purchase, "supplier_invoice_no"))
                 .contains(q, Qt::CaseInsensitive))
            continue;
        chosen.push_back(&purchase);
    }
    // Newest day first. Purchases on the same day are ordered by created_at, latest first.
    std::sort(chosen.begin(), chosen.end(), [](const Json* a, const Json* b) {
        if (purchaseDay(*a) != purchaseDay(*b))
            return purchaseDay(*a) > purchaseDay(*b);
        return purchaseText(*a, "created_at") > purchaseText(*b, "created_at");
    });
    qint64 count = 0;
    qint64 total = 0;
    // Cancelled purchases stay in the rows and in meta.total, but count toward neither
    // summary.count nor summary.total_paise.
    for (const Json* purchase : chosen) {
        if (purchaseCancelled(*purchase))
            continue;
        ++count;
        total += purchaseNumber(*purchase, "total_paise");
    }
    const qint64 all = qint64(chosen.size());
    const DueBook due(*call.account);
    Json rows = Json::array();
    // With 45 matches, page 2 covers indexes 20 to 39 and page 3 covers 40 to 44. A page past the
    // last one gives an empty data array.
    for (qint64 i = (page - 1) * kPurchasesPerPage; i < std::min(all, page * kPurchasesPerPage); ++i)
        rows.push_back(purchaseRowOf(due, *chosen[size_t(i)]));
    // Ceiling division with a floor of 1: 45 matches give 3 pages, and 0 matches still report 1.
    const qint64 lastPage = std::max<qint64>(1, (all + kPurchasesPerPage - 1) / kPurchasesPerPage);
    return FakeReply::json(200,
                           Json{{"data", std::move(rows)},
                                {"meta", {{"current_page", page}, {"last_page", lastPage}, {"total", all}}},
                                {"summary", {{"count", count}, {"total_paise", total}}}});
}

FakeReply showPurchase(Call& call) {
    const auto it = call.account->purchases.find(call.params.at(0));
    if (it == call.account->purchases.end())
        return message(404, "This purchase was not found.");
    return FakeReply::json(200, Json{{"purchase", DueBook(*call.account).purchase(it->second)}});
}

// Whether goods of the purchase went back to the supplier on a debit note.
bool hasReturns(const Account& account, const Json& purchase) {
    // A return shows either as returned_qty on an item or as a non-cancelled note whose
    // purchase_id is this purchase's id.
    for (const Json& item : purchase.value("items", Json::array())) {
        if (purchaseNumber(item, "returned_qty") > 0)
            return true;
    }
    const std::string id = purchaseText(purchase, "id");
    return std::any_of(account.notes.begin(), account.notes.end(), [&id](const auto& entry) {
        return purchaseText(entry.second, "purchase_id") == id &&
               purchaseText(entry.second, "status") != "cancelled";
    });
}

FakeReply cancelPurchase(Call& call) {
    Account& account = *call.account;
    const auto it = account.purchases.find(call.params.at(0));
    if (it == account.purchases.end())
        return message(404, "This purchase was not found.");
    Json& purchase = it->second;
    if (purchaseCancelled(purchase))
        return message(422, "This purchase is already cancelled.");
    // Its debit note would stay in the supplier's account and in the month's input credit.
    if (hasReturns(account, purchase))
        return message(422, "This purchase can't be cancelled: goods from it went back to the supplier on "
                            "a debit note. Return the rest of its goods instead.");
    // The body is read only after the purchase's own state checks. A missing purchase therefore
    // answers 404 whatever the body holds.
    const Json body = call.body();
    if (!textField(body, "device_id"))
        return invalid({{"device_id", "The device is missing."}});
    const std::optional<std::string> reason = textField(body, "reason");
    // The limit counts UTF-16 code units of the reason, not bytes.
    if (reason && QString::fromStdString(*reason).size() > 255)
        return invalid({{"reason", "Keep the reason under 255 characters."}});

    // What each batch gives back: the units the purchase brought in, less the packs already returned.
    std::vector<std::pair<std::string, qint64>> takes;
    for (const Json& item : purchase.value("items", Json::array())) {
        // Stock still owed back, e.g. stock_units 100 with 2 packs of 10 returned gives 80. Items
        // without a known batch, or with nothing left to take, are skipped.
        const qint64 units = purchaseNumber(item, "stock_units") -
                             purchaseNumber(item, "returned_qty") * purchaseNumber(item, "units_per_pack");
        const std::string batchId = purchaseText(item, "batch_id");
        StockRow* batch = batchId.empty() ? nullptr : account.stock.find("batches", batchId);
        if (!batch || units <= 0)
            continue;
        // Every batch is checked before any units move. One short batch refuses the cancel and
        // leaves all batches unchanged.
        if (purchaseNumber(batch->row, "qty_units") < units)
            return message(422, "Some of this purchase's stock is already sold. Return the rest to the "
                                "supplier instead.");
        takes.emplace_back(batchId, units);
    }
    const std::string now = isoUtc(call.now);
    // Each take is recorded as a negative movement tagged "purchase_cancel" with this purchase's
    // id, once per batch.
    for (const auto& [batchId, units] : takes)
        moveBatchUnits(account, batchId, -units, "purchase_cancel", "purchase", purchaseText(purchase, "id"),
                       now);
    purchase["status"] = "cancelled";
    // A cancel without a reason stores null rather than leaving any earlier value.
    purchase["cancel_reason"] = reason ? Json(*reason) : Json(nullptr);
    call.changed = true;
    return FakeReply::json(200, Json{{"purchase", DueBook(account).purchase(purchase)}});
}

} // namespace

void addPurchaseListRoutes(RouteTable& routes) {
    routes.add("GET", "/purchases", Access::Account, listPurchases);
    // The captured segment of the path becomes call.params.at(0), the purchase id looked up by
    // show and cancel.
    routes.add("GET", "/purchases/([^/]+)", Access::Account, showPurchase);
    routes.add("POST", "/purchases/([^/]+)/cancel", Access::Account, cancelPurchase);
}

} // namespace trial
