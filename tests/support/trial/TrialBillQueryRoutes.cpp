/*
 * Serves the read and cancel endpoints for a trial account's bills: a filtered, sorted and paged
 * list with a summary, a single bill, and a cancellation. Every handler looks bills up in the
 * account's bills map by id. List and show answer each bill in the form DueBook::bill gives it, so
 * paid and balance figures reflect recorded payments. Cancel edits the stored bill in place, puts
 * unreturned units back on their batches through stock.put, records a stock movement for each, and
 * sets call.changed so the account's state counts as modified.
 */
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace trial {

namespace {

// per_page values above this are clamped down to it, not rejected.
constexpr qint64 kMaxPerPage = 100;

// Gives an empty string when the key is missing or holds a non-string, so callers can compare
// without type checks.
std::string text(const Json& bill, const char* key) {
    const auto it = bill.find(key);
    return it != bill.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Missing, non-integer and floating-point values all read as 0.
qint64 integer(const Json& bill, const char* key) {
    const auto it = bill.find(key);
    return it != bill.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

bool cancelled(const Json& bill) {
    return text(bill, "status") == "cancelled";
}

bool containsFolded(const std::string& haystack, const QString& needle) {
    return QString::fromStdString(haystack).contains(needle, Qt::CaseInsensitive);
}

// Gives the fallback when the parameter is absent, and nullopt when it is present but not a plain
// decimal of at least 1. For example "3" gives 3, while "", "3x" and "0" all give nullopt.
std::optional<qint64> positive(const RecordedRequest& request, const char* key, qint64 fallback) {
    const std::optional<std::string> value = request.queryValue(key);
    if (!value)
        return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(value->c_str(), &end, 10);
    // end at the start means no digits were read; a non-NUL end means trailing characters followed
    // the number.
    if (end == value->c_str() || *end != '\0' || n < 1)
        return std::nullopt;
    return n;
}

// `bill` as answered (DueBook::bill).
Json summaryOf(const Json& bill) {
    // items_count counts item lines, not units sold.
    qint64 items = 0;
    if (const auto it = bill.find("items"); it != bill.end() && it->is_array())
        items = static_cast<qint64>(it->size());
    // Missing text fields become null, except status, which defaults to "final", and payment_mode,
    // which defaults to "cash". Missing amounts read as 0.
    return Json{{"id", bill.value("id", Json(nullptr))},
                {"invoice_no", bill.value("invoice_no", Json(nullptr))},
                {"bill_date", bill.value("bill_date", Json(nullptr))},
                {"created_at", bill.value("created_at", Json(nullptr))},
                {"status", bill.value("status", Json("final"))},
                {"payment_mode", bill.value("payment_mode", Json("cash"))},
                {"customer_name", bill.value("customer_name", Json(nullptr))},
                {"customer_phone", bill.value("customer_phone", Json(nullptr))},
                {"total_paise", integer(bill, "total_paise")},
                {"paid_paise", integer(bill, "paid_paise")},
                {"balance_paise", integer(bill, "balance_paise")},
                {"items_count", items}};
}

// The newest first: by creation time, then invoice number.
bool newerFirst(const Json* a, const Json* b) {
    // Uses bill_date when created_at is empty, then compares the strings lexically in descending
    // order.
    const std::string ca = text(*a, "created_at").empty() ? text(*a, "bill_date") : text(*a, "created_at");
    const std::string cb = text(*b, "created_at").empty() ? text(*b, "bill_date") : text(*b, "created_at");
    if (ca != cb)
        return ca > cb;
    // Bills with equal times are ordered by invoice number, descending.
    return text(*a, "invoice_no") > text(*b, "invoice_no");
}

FakeReply list(Call& call) {
    const RecordedRequest& request = call.request;
    // from and to are compared with the first 10 characters of bill_date, and both ends are
    // inclusive. An empty value leaves that end open.
    const std::string from = request.queryValue("from").value_or(std::string());
    const std::string to = request.queryValue("to").value_or(std::string());
    // Trimmed, so a query of only spaces means no search.
    const QString q = QString::fromStdString(request.queryValue("q").value_or(std::string())).trimmed();
    // Only the exact value "1" turns the due filter on.
    const bool dueOnly = request.queryValue("due").value_or(std::string()) == "1";
    const std::optional<qint64> page = positive(request, "page", 1);
    const std::optional<qint64> perPage = positive(request, "per_page", 30);
    // An error in either page or per_page is reported under the "page" key.
    if (!page || !perPage)
        return invalid({{"page", "The page must be a whole number of at least 1."}});

    // Built once and used both for the due test and for the answered form of each bill.
    const DueBook owed(*call.account);
    std::vector<Json> answered;
    for (const auto& [id, bill] : call.account->bills) {
        const std::string day = text(bill, "bill_date").substr(0, 10);
        if (!from.empty() && day < from)
            continue;
        if (!to.empty() && day > to)
            continue;
        // Bills that DueBook shows as owing less than 1 paise are dropped when due=1.
        if (dueOnly && owed.billDue(bill) < 1)
            continue;
        // Keeps a bill if q appears, ignoring case, as a substring of its invoice number, customer
        // name or customer phone.
        if (!q.isEmpty() && !containsFolded(text(bill, "invoice_no"), q) &&
            !containsFolded(text(bill, "customer_name"), q) &&
            !containsFolded(text(bill, "customer_phone"), q))
            continue;
        // The answered form is stored, so the sort and the summary see DueBook's paid and balance
        // values.
        answered.push_back(owed.bill(bill));
    }
    // These pointers point into answered, which is not resized after this point, so they stay
    // valid.
    std::vector<const Json*> chosen;
    for (const Json& bill : answered)
        chosen.push_back(&bill);
    std::sort(chosen.begin(), chosen.end(), newerFirst);

    // The summary covers every filtered bill, not only the requested page. Cancelled bills count
    // only toward cancelledCount, while meta.total includes them.
    qint64 count = 0;
    qint64 total = 0;
    qint64 cancelledCount = 0;
    qint64 dueCount = 0;
    qint64 duePaise = 0;
    for (const Json* bill : chosen) {
        if (cancelled(*bill)) {
            ++cancelledCount;
            continue;
        }
        ++count;
        total += integer(*bill, "total_paise");
        // Reads the balance from the answered form, as DueBook computed it.
        if (integer(*bill, "balance_paise") >= 1) {
            ++dueCount;
            duePaise += integer(*bill, "balance_paise");
        }
    }
    // For example, 45 bills with per_page=20 give size 20 and lastPage 3. Page 3 covers rows 40 to
    // 44. Page 5 starts at 80, past the end, so it returns empty data rather than an error. An
    // empty list still reports lastPage 1.
    const qint64 size = std::min(*perPage, kMaxPerPage);
    const qint64 all = static_cast<qint64>(chosen.size());
    const qint64 lastPage = std::max<qint64>(1, (all + size - 1) / size);
    Json rows = Json::array();
    for (qint64 i = (*page - 1) * size; i < std::min(all, *page * size); ++i)
        rows.push_back(summaryOf(*chosen[static_cast<size_t>(i)]));
    return FakeReply::json(200,
                           Json{{"data", std::move(rows)},
                                {"meta", {{"current_page", *page}, {"last_page", lastPage}, {"total", all}}},
                                {"summary",
                                 {{"count", count},
                                  {"total_paise", total},
                                  {"cancelled_count", cancelledCount},
                                  {"due_count", dueCount},
                                  {"due_paise", duePaise}}}});
}

FakeReply show(Call& call) {
    // params.at(0) is the id captured by the route pattern.
    const auto it = call.account->bills.find(call.params.at(0));
    if (it == call.account->bills.end())
        return message(404, "This bill was not found.");
    return FakeReply::json(200, Json{{"bill", DueBook(*call.account).bill(it->second)}});
}

// Cancelling puts every unit sold back on its batch. A bill with goods returned on a credit note is not
// cancelled: the note stands.
FakeReply cancel(Call& call) {
    const auto it = call.account->bills.find(call.params.at(0));
    if (it == call.account->bills.end())
        return message(404, "This bill was not found.");
    Json& bill = it->second;
    // A second cancel is rejected with 422, not answered again as a success.
    if (cancelled(bill))
        return message(422, "This bill is already cancelled.");
    // Its credit notes would stay in the customer's account and in the month's returns.
    if (billHasReturns(bill))
        return message(422, "This bill can't be cancelled: goods from it came back on a credit note.");
    const Json body = call.body();
    // device_id is only checked for presence here and is not stored.
    if (!textField(body, "device_id"))
        return invalid({{"device_id", "The device is missing."}});
    const std::optional<std::string> reason = textField(body, "reason");
    // The length is counted in bytes of the UTF-8 string, and up to 255 bytes pass.
    if (reason && reason->size() > 255)
        return invalid({{"reason", "Keep the reason under 255 characters."}});

    Json batches = Json::array();
    if (const auto items = bill.find("items"); items != bill.end() && items->is_array()) {
        for (const Json& item : *items) {
            const std::string batchId = text(item, "batch_id");
            // Only units not already returned go back. Lines with nothing left, no batch_id or an
            // unknown batch are skipped.
            const qint64 back = integer(item, "qty_units") - integer(item, "returned_qty");
            StockRow* batch = batchId.empty() ? nullptr : call.account->stock.find("batches", batchId);
            if (!batch || back <= 0)
                continue;
            // Works on a copy of the row and writes it back through stock.put, rather than editing
            // the stored row in place.
            Json row = batch->row;
            const qint64 qty = integer(row, "qty_units") + back;
            row["qty_units"] = qty;
            row["updated_at"] = isoUtc(call.now);
            const Json productId = row["product_id"];
            call.account->stock.put("batches", std::move(row));
            call.account->stock.put("stock_movements", Json{{"id", randomHex(16)},
                                                            {"batch_id", batchId},
                                                            {"product_id", productId},
                                                            {"delta_units", back},
                                                            {"reason", "sale_cancel"},
                                                            {"ref_type", "bill"},
                                                            {"ref_id", bill.value("id", Json(nullptr))},
                                                            {"occurred_at", isoUtc(call.now)}});
            // A batch that appears on two lines is listed twice, and the second entry carries the
            // total after both lines were added back.
            batches.push_back(Json{{"batch_id", batchId}, {"qty_units", qty}});
        }
    }
    // Only status, cancelled_at and cancel_reason change, and they change after the stock moves.
    // The amounts and items stay as they were.
    bill["status"] = "cancelled";
    bill["cancelled_at"] = isoUtc(call.now);
    bill["cancel_reason"] = reason ? Json(*reason) : Json(nullptr);
    call.changed = true;
    return FakeReply::json(
        200, Json{{"bill", DueBook(*call.account).bill(bill)}, {"batches", std::move(batches)}});
}

} // namespace

void addBillQueryRoutes(RouteTable& routes) {
    // The id segment of each path is captured and handed to the handler as params.at(0).
    routes.add("GET", "/bills", Access::Account, list);
    routes.add("GET", "/bills/([^/]+)", Access::Account, show);
    routes.add("POST", "/bills/([^/]+)/cancel", Access::Account, cancel);
}

} // namespace trial
