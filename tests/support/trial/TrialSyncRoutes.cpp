/*
 * Implements the sync endpoints over an account's Stock. push walks the list of mutations and
 * replays the stored answer for any mutation id it has already seen. Otherwise it hands the
 * mutation to a Push, which checks it against the column schemas and applies optimistic versioning
 * through edit_version before writing with Stock::put. Every put raises the account's change
 * counter, and pull returns the rows changed after the client's cursor, oldest first, in pages
 * with a next cursor and a has_more flag. Stock movements change a batch's qty_units, and price
 * edits on a batch add price_changes rows, so both reach clients through the pull feed.
 */
#include "support/trial/TrialRoutes.h"

#include <QDate>

#include <algorithm>

namespace trial {

namespace {

// Pull page sizes: limit defaults to 500 and is clamped to between 1 and 1000.
constexpr int kDefaultPullLimit = 500;
constexpr int kMaxPullLimit = 1000;

// The Opt kinds also accept null, and the Date kinds need a string that parses as an ISO date.
enum class Kind { Text, OptText, Int, OptInt, Date, OptDate };

struct Column {
    const char* key;
    Kind kind;
    Json fallback; // the value of a new row that leaves the key out
};

// Columns a client may set on a product; the server alone sets id, edit_version, updated_at and
// deleted_at. name is Text, and an empty name is also refused after merging.
const std::vector<Column>& productColumns() {
    static const std::vector<Column> columns{
        {"name", Kind::Text, ""},
        {"manufacturer", Kind::OptText, nullptr},
        {"category", Kind::OptText, nullptr},
        {"composition", Kind::OptText, nullptr},
        {"unit", Kind::OptText, nullptr},
        {"pack_size", Kind::Int, 1},
        {"hsn", Kind::OptText, nullptr},
        {"gst_rate_bp", Kind::OptInt, nullptr},
        {"barcode", Kind::OptText, nullptr},
        {"low_stock_threshold_units", Kind::Int, 10},
        {"discount_bp", Kind::Int, 0},
        {"master_id", Kind::OptText, nullptr},
        {"notes", Kind::OptText, nullptr},
    };
    return columns;
}

// expiry_date is Date with a null fallback, so a new batch that leaves it out fails create's
// isDate check. qty_units is not a column, so it changes only through stock movements.
const std::vector<Column>& batchColumns() {
    static const std::vector<Column> columns{
        {"product_id", Kind::Text, ""},       {"batch_no", Kind::OptText, nullptr},
        {"expiry_date", Kind::Date, nullptr}, {"mfg_date", Kind::OptDate, nullptr},
        {"mrp_paise", Kind::Int, 0},          {"purchase_rate_paise", Kind::Int, 0},
    };
    return columns;
}

// Requires a string that Qt parses as an ISO date naming a real calendar day; a number or null
// fails.
bool isDate(const Json& value) {
    return value.is_string() &&
           QDate::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODate).isValid();
}

// Checks one supplied value against its column's kind; only keys present in the mutation's data
// are checked.
bool fits(const Json& value, Kind kind) {
    switch (kind) {
    case Kind::Text:
        return value.is_string();
    case Kind::OptText:
        return value.is_null() || value.is_string();
    case Kind::Int:
        return value.is_number_integer();
    case Kind::OptInt:
        return value.is_null() || value.is_number_integer();
    case Kind::Date:
        return isDate(value);
    case Kind::OptDate:
        return value.is_null() || isDate(value);
    }
    return false;
}

// The three result shapes are ok, rejected and conflict; push stores each one under its mutation
// id and replays it on a retry.
Json ok(qint64 version) {
    return Json{{"status", "ok"}, {"version", version}};
}

Json rejected(const std::string& reason) {
    return Json{{"status", "rejected"}, {"reason", reason}};
}

Json conflict(const std::string& reason, const Json& row) {
    return Json{{"status", "conflict"}, {"reason", reason}, {"row", row}};
}

// Every table other than products maps to batch_not_found.
std::string notFound(const std::string& table) {
    return table == "products" ? "product_not_found" : "batch_not_found";
}

// Applies the mutations of one push request against the account's stock and stamps the request's
// device id on the movements and price changes it adds.
class Push {
public:
    Push(Call& call, std::string deviceId)
        : m_call(call)
        , m_stock(call.account->stock)
        , m_deviceId(std::move(deviceId)) {}

    // Rejects a mutation whose id is empty, whose op is not upsert or delete, whose data is not an
    // object, or whose base_version is neither null nor an integer.
    Json apply(const Json& mutation) {
        const std::string table = textField(mutation, "table").value_or("");
        const std::string op = textField(mutation, "op").value_or("");
        const std::string id = textField(mutation, "id").value_or("");
        const Json base = mutation.value("base_version", Json(nullptr));
        const Json data = mutation.value("data", Json::object());
        if (id.empty() || (op != "upsert" && op != "delete") || !data.is_object() ||
            !(base.is_null() || base.is_number_integer()))
            return rejected("invalid");
        // Movements can only be added, never deleted.
        if (table == "stock_movements")
            return op == "upsert" ? movement(id, data) : rejected("invalid");
        if (table != "products" && table != "batches")
            return rejected("invalid");
        return op == "delete" ? remove(table, id, base) : upsert(table, id, base, data);
    }

private:
    // Deletion is soft: the row stays with deleted_at set, so pull still sends it. An
    // already-deleted row answers ok whatever the base, so a repeated delete is harmless.
    // Otherwise base must equal edit_version: with a stored 3, base 3 gives version 4, and base 2
    // gives a conflict carrying the current row.
    Json remove(const std::string& table, const std::string& id, const Json& base) {
        StockRow* found = m_stock.find(table, id);
        if (!found)
            return rejected(notFound(table));
        Json row = found->row;
        const qint64 version = row["edit_version"].get<qint64>();
        if (isDeleted(row))
            return ok(version); // already gone: deleting again changes nothing
        if (!base.is_number_integer() || base.get<qint64>() != version)
            return conflict("version_mismatch", row);
        row["edit_version"] = version + 1;
        row["updated_at"] = isoUtc(m_call.now);
        row["deleted_at"] = isoUtc(m_call.now);
        m_stock.put(table, std::move(row));
        return ok(version + 1);
    }

    // Every supplied key is type-checked before anything changes, so one bad field rejects the
    // whole mutation.
    Json upsert(const std::string& table, const std::string& id, const Json& base, const Json& data) {
        const std::vector<Column>& columns = table == "products" ? productColumns() : batchColumns();
        for (const Column& column : columns) {
            const auto it = data.find(column.key);
            if (it != data.end() && !fits(*it, column.kind))
                return rejected("invalid");
        }
        // An unknown id goes to create, so upsert also inserts.
        StockRow* found = m_stock.find(table, id);
        if (!found)
            return create(table, id, base, data, columns);
        Json row = found->row;
        // A deleted row is never revived by an upsert.
        if (isDeleted(row))
            return conflict("deleted", row);
        const qint64 version = row["edit_version"].get<qint64>();
        if (!base.is_number_integer() || base.get<qint64>() != version)
            return conflict("version_mismatch", row);
        // Moving a batch to another product requires that product to exist and not be deleted.
        if (table == "batches" && data.contains("product_id") && !liveProduct(data["product_id"]))
            return rejected("product_not_found");
        for (const Column& column : columns) {
            const auto it = data.find(column.key);
            if (it == data.end())
                continue;
            // Recorded before the overwrite so that the old price is still at hand.
            if (table == "batches" && (std::string_view(column.key) == "mrp_paise" ||
                                       std::string_view(column.key) == "purchase_rate_paise"))
                recordPriceChange(id, column.key, row[column.key], *it);
            row[column.key] = *it;
        }
        // Checked after the merge, so an upsert that sets name to "" is refused and nothing is
        // written.
        if (table == "products" && row["name"].get<std::string>().empty())
            return rejected("invalid");
        // Version 4 becomes 5; the answer carries 5, which the client sends as its next base.
        row["edit_version"] = version + 1;
        row["updated_at"] = isoUtc(m_call.now);
        m_stock.put(table, std::move(row));
        return ok(version + 1);
    }

    // A null or zero base marks a brand-new row.
    Json create(const std::string& table, const std::string& id, const Json& base, const Json& data,
                const std::vector<Column>& columns) {
        // A base version names an earlier server copy that this server never had.
        if (base.is_number_integer() && base.get<qint64>() > 0)
            return rejected(notFound(table));
        // Every column is filled, from data or from its fallback, so every row has the same keys.
        Json row{{"id", id}};
        for (const Column& column : columns) {
            const auto it = data.find(column.key);
            row[column.key] = it == data.end() ? column.fallback : *it;
        }
        if (table == "products" && row["name"].get<std::string>().empty())
            return rejected("invalid");
        if (table == "batches") {
            if (!liveProduct(row["product_id"]))
                return rejected("product_not_found");
            if (!isDate(row["expiry_date"]))
                return rejected("invalid");
            // A new batch starts with no stock; only movements change qty_units.
            row["qty_units"] = 0;
        }
        row["edit_version"] = 1;
        row["updated_at"] = isoUtc(m_call.now);
        row["deleted_at"] = nullptr;
        m_stock.put(table, std::move(row));
        return ok(1);
    }

    // A movement id already stored answers the batch's current quantity without applying the delta
    // again. Otherwise it needs batch_id, an integer delta_units and a text reason; a batch at 10
    // with delta -3 ends at 7.
    Json movement(const std::string& id, const Json& data) {
        const std::optional<std::string> batchId = textField(data, "batch_id");
        StockRow* batch = batchId ? m_stock.find("batches", *batchId) : nullptr;
        if (m_stock.find("stock_movements", id) && batch) // the same movement again
            return Json{{"status", "ok"}, {"batch_qty_units", batch->row["qty_units"]}};
        const auto delta = data.find("delta_units");
        if (!batchId || delta == data.end() || !delta->is_number_integer() || !textField(data, "reason"))
            return rejected("invalid");
        if (!batch)
            return rejected("batch_not_found");
        if (isDeleted(batch->row))
            return rejected("deleted");
        Json row = batch->row;
        const qint64 qty = row["qty_units"].get<qint64>() + delta->get<qint64>();
        row["qty_units"] = qty;
        row["updated_at"] = isoUtc(m_call.now);
        const Json productId = row["product_id"];
        // The new put gives the batch a fresh counter, so the next pull sends its updated
        // quantity.
        m_stock.put("batches", std::move(row)); // the feed sends the batch's new stock again
        // occurred_at defaults to the server's current time when the client leaves it out.
        m_stock.put("stock_movements",
                    Json{{"id", id},
                         {"batch_id", *batchId},
                         {"product_id", productId},
                         {"delta_units", *delta},
                         {"reason", data["reason"]},
                         {"ref_type", data.value("ref_type", Json(nullptr))},
                         {"ref_id", data.value("ref_id", Json(nullptr))},
                         {"occurred_at", data.value("occurred_at", Json(isoUtc(m_call.now)))},
                         {"device_id", m_deviceId}});
        return Json{{"status", "ok"}, {"batch_qty_units", qty}};
    }

    // A non-string id, a missing product or a deleted product all count as not live.
    bool liveProduct(const Json& productId) {
        if (!productId.is_string())
            return false;
        StockRow* product = m_stock.find("products", productId.get<std::string>());
        return product && !isDeleted(product->row);
    }

    // Equal values record nothing; each recorded change gets a random 32-character hex id.
    void recordPriceChange(const std::string& batchId, const char* field, const Json& oldValue,
                           const Json& newValue) {
        if (oldValue == newValue)
            return;
        m_stock.put("price_changes", Json{{"id", randomHex(16)},
                                          {"batch_id", batchId},
                                          {"field", field},
                                          {"old_paise", oldValue},
                                          {"new_paise", newValue},
                                          {"device_id", m_deviceId},
                                          {"created_at", isoUtc(m_call.now)}});
    }

    Call& m_call;
    Stock& m_stock;
    std::string m_deviceId;
};

// A missing or non-list mutations field fails the whole request; otherwise each entry gets one
// result, in order. Results, rejections included, are stored by mutation id, so a retry gets the
// same answer even if the stock has changed since.
FakeReply push(Call& call) {
    const Json body = call.body();
    const auto mutations = body.find("mutations");
    if (mutations == body.end() || !mutations->is_array())
        return invalid({{"mutations", "Send the changes as a list."}});
    Push pusher(call, textField(body, "device_id").value_or(""));
    Stock& stock = call.account->stock;
    Json results = Json::array();
    for (const Json& mutation : *mutations) {
        const std::optional<std::string> mutationId =
            mutation.is_object() ? textField(mutation, "mutation_id") : std::nullopt;
        // An entry without a mutation id cannot be remembered, so its rejection is not stored.
        if (!mutationId || mutationId->empty()) {
            results.push_back(rejected("invalid"));
            continue;
        }
        // A repeated mutation gets the answer it had, and changes nothing again.
        if (const auto known = stock.mutations.find(*mutationId); known != stock.mutations.end()) {
            results.push_back(known->second);
            continue;
        }
        Json result = pusher.apply(mutation);
        stock.mutations[*mutationId] = result;
        results.push_back(std::move(result));
    }
    // Set even when every mutation was rejected, because their results were still stored.
    call.changed = true;
    return FakeReply::json(200, Json{{"results", std::move(results)}});
}

// A missing or non-numeric query value gives the fallback, so limit=abc gives 500.
qint64 queryNumber(const Call& call, const char* key, qint64 fallback) {
    const std::optional<std::string> text = call.request.queryValue(key);
    bool ok = false;
    const qint64 n = text ? QString::fromStdString(*text).toLongLong(&ok) : 0;
    return ok ? n : fallback;
}

FakeReply pull(Call& call) {
    const Stock& stock = call.account->stock;
    // A negative cursor is treated as 0.
    qint64 since = std::max<qint64>(queryNumber(call, "since", 0), 0);
    // A cursor from beyond this server's history (a fresh server) starts over.
    if (since > stock.changeSeq)
        since = 0;
    // limit=0 becomes 1 and limit=5000 becomes 1000.
    const qint64 limit = std::clamp<qint64>(queryNumber(call, "limit", kDefaultPullLimit), 1, kMaxPullLimit);

    struct Change {
        qint64 seq;
        const std::string* table;
        const Json* row;
    };
    // A row changed several times appears once, at its latest counter.
    std::vector<Change> changes;
    for (const auto& [table, rows] : stock.tables) {
        for (const auto& [id, row] : rows) {
            if (row.changeSeq > since)
                changes.push_back({row.changeSeq, &table, &row.row});
        }
    }
    // Counters are unique within an account because put raises the counter on every write, so this
    // order is total.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.seq < b.seq; });
    // The cut comes after the sort, so the page holds the oldest changes, and next (the last
    // included counter) resumes right after them.
    const bool hasMore = qint64(changes.size()) > limit;
    if (hasMore)
        changes.resize(size_t(limit));

    // All four arrays are present even when empty, so clients can read each one without checking.
    Json page{{"products", Json::array()},
              {"batches", Json::array()},
              {"stock_movements", Json::array()},
              {"price_changes", Json::array()}};
    for (const Change& change : changes)
        page[*change.table].push_back(*change.row);
    // An empty page returns the cursor as used; a cursor from beyond the history comes back as 0.
    const qint64 next = changes.empty() ? since : changes.back().seq;
    return FakeReply::json(200, Json{{"changes", std::move(page)}, {"next", next}, {"has_more", hasMore}});
}

} // namespace

// Both routes need a signed-in account.
void addSyncRoutes(RouteTable& routes) {
    routes.add("POST", "/sync/push", Access::Account, push);
    routes.add("GET", "/sync/pull", Access::Account, pull);
}

} // namespace trial
