/*
 * Turns a Medicine into the product and batch values the stock store inserts, writes those values
 * as outbox JSON either through Json objects or straight into text, and reads stored rows back as
 * Json objects for changeList to compare. A bulk import's per-row path is productValues and
 * batchValues with a DateMemo, then insertProduct or insertBatch and the *OutboxText writers.
 * Single changes go through productColumns, batchColumns and newBatchOutboxData instead. Movement
 * rows are written through the caller's SqliteTransaction, and their outbox entry is queued on
 * that same transaction. DateMemo is the only state; the caller owns it and decides how long it
 * lives.
 */
#include "data/repositories/StockRows.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "core/JsonText.h"
#include "core/Money.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteStatement.h"
#include "data/db/SqliteTransaction.h"
#include "data/repositories/Outbox.h"

#include <QLocale>
#include <QUuid>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Treats null and the empty string as one value, so sameValue sees a NULL column and an empty
// field as equal.
bool isEmpty(const Json& v) {
    return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty());
}

// Turns epoch-millisecond dates into local day text; any other value, including text that is
// already formatted, becomes null.
Json ymdOrNull(const Json& value) {
    if (value.is_number_integer())
        return StockRows::ymd(value.get<qint64>()).toStdString();
    return nullptr;
}

} // namespace

// Trims name, manufacturer, barcode and hsn but not category, unit or notes. A pack size of 0 or
// below becomes 1, and an hsn that is blank after trimming becomes none rather than empty text.
StockRows::ProductValues StockRows::productValues(const Medicine& m) {
    const QString hsn = m.hsn.trimmed();
    return ProductValues{
        .name = m.name.trimmed().toStdString(),
        .manufacturer = m.brand.trimmed().toStdString(),
        .category = m.category.toStdString(),
        .unit = m.unit.toStdString(),
        .packSize = qint64(std::max(m.packSize, 1)),
        .barcode = m.barcode.trimmed().toStdString(),
        .lowStockThreshold = qint64(m.lowStockThreshold),
        .notes = m.notes.toStdString(),
        .hsn = hsn.isEmpty() ? std::nullopt : std::optional<std::string>(hsn.toStdString()),
        .gstRateBp = m.gstRateBp ? std::optional<qint64>(*m.gstRateBp) : std::nullopt,
    };
}

// A direct-mapped cache: each key has one slot, and a different date-time that lands there
// overwrites it, so a collision only costs a fresh conversion. Invalid date-times skip the cache,
// because an invalid slot date-time is what marks a slot as empty.
qint64 StockRows::DateMemo::epochMs(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return ::epochMs(dateTime);
    // The slot comes from the wall-clock fields (no time-zone look-up); equality then checks the
    // instant, so two local times that share their fields across a daylight-saving change never mix.
    const auto key = quint64(dateTime.date().toJulianDay()) * 86'400'000ULL +
                     quint64(dateTime.time().msecsSinceStartOfDay());
    // Shifting the product right by 55 leaves its top 9 bits, 0 to 511, which is one index per
    // slot, so the modulo by kSlots changes nothing.
    InstantSlot& slot = m_instants[size_t((key * 0x9E3779B97F4A7C15ULL) >> 55) % kSlots];
    // A filled slot is reused only when its date-time equals this one; equal wall-clock fields
    // alone are not enough.
    if (!slot.dateTime.isValid() || slot.dateTime != dateTime) {
        slot.dateTime = dateTime;
        slot.ms = ::epochMs(dateTime);
    }
    return slot.ms;
}

const QString& StockRows::DateMemo::ymd(qint64 ms) {
    // Picks the slot the same way as epochMs, keyed by the milliseconds themselves.
    DaySlot& slot = m_days[size_t((quint64(ms) * 0x9E3779B97F4A7C15ULL) >> 55) % kSlots];
    // StockRows::ymd never returns a null string, so a null text marks a slot that was never
    // filled. Two instants on the same day have different milliseconds, so each gets its own
    // conversion.
    if (slot.text.isNull() || slot.ms != ms) {
        slot.ms = ms;
        slot.text = StockRows::ymd(ms);
    }
    // The reference points into the slot, so a later ymd call that lands on the same slot replaces
    // the text; read it before calling again.
    return slot.text;
}

namespace {

// Without a memo, each date goes straight to epochMs; with one, a repeated date-time is converted
// once. Both prices go through rupeesToPaise, so an out-of-range price throws here.
StockRows::BatchValues batchValuesOf(const Medicine& m, StockRows::DateMemo* dates) {
    const auto ms = [dates](const QDateTime& dateTime) {
        return dates ? dates->epochMs(dateTime) : epochMs(dateTime);
    };
    return StockRows::BatchValues{
        .batchNo = m.batchNo.trimmed().toStdString(),
        .expiryMs = ms(m.expiryDate),
        .mfgMs = m.mfgDate ? std::optional<qint64>(ms(*m.mfgDate)) : std::nullopt,
        .mrpPaise = StockRows::rupeesToPaise(m.sellingPrice),
        .purchaseRatePaise = StockRows::rupeesToPaise(m.purchasePrice),
    };
}

} // namespace

StockRows::BatchValues StockRows::batchValues(const Medicine& m) {
    return batchValuesOf(m, nullptr);
}

StockRows::BatchValues StockRows::batchValues(const Medicine& m, DateMemo& dates) {
    return batchValuesOf(m, &dates);
}

// The Json form of productValues, so trimming, the pack-size floor and the blank-hsn rule apply
// the same way; values that are none become Json null.
Json StockRows::productColumns(const Medicine& m) {
    const ProductValues v = productValues(m);
    return Json{
        {"name", v.name},
        {"manufacturer", v.manufacturer},
        {"category", v.category},
        {"unit", v.unit},
        {"pack_size", v.packSize},
        {"barcode", v.barcode},
        {"low_stock_threshold_units", v.lowStockThreshold},
        {"notes", v.notes},
        {"hsn", v.hsn ? Json(*v.hsn) : Json(nullptr)},
        {"gst_rate_bp", v.gstRateBp ? Json(*v.gstRateBp) : Json(nullptr)},
    };
}

// Dates stay epoch milliseconds here; batchOutboxForm turns them into day text for the outbox.
Json StockRows::batchColumns(const Medicine& m) {
    const BatchValues v = batchValues(m);
    return Json{
        {"batch_no", v.batchNo},
        {"expiry_date", v.expiryMs},
        {"mfg_date", v.mfgMs ? Json(*v.mfgMs) : Json(nullptr)},
        {"mrp_paise", v.mrpPaise},
        {"purchase_rate_paise", v.purchaseRatePaise},
    };
}

// Writes the same keys in the same order as productColumns, with none written as null, so both
// routes give the same outbox data without building a Json object.
std::string StockRows::productOutboxText(const ProductValues& v) {
    JsonObjectText text;
    text.utf8("name", v.name)
        .utf8("manufacturer", v.manufacturer)
        .utf8("category", v.category)
        .utf8("unit", v.unit)
        .integer("pack_size", v.packSize)
        .utf8("barcode", v.barcode)
        .integer("low_stock_threshold_units", v.lowStockThreshold)
        .utf8("notes", v.notes);
    if (v.hsn)
        text.utf8("hsn", *v.hsn);
    else
        text.null("hsn");
    if (v.gstRateBp)
        text.integer("gst_rate_bp", *v.gstRateBp);
    else
        text.null("gst_rate_bp");
    return std::move(text).take();
}

// product_id comes first, then the batch keys, as in newBatchOutboxData. Dates go through the
// memo's ymd, so an expiry day shared by many rows is formatted once.
std::string StockRows::newBatchOutboxText(const QString& productId, const BatchValues& v, DateMemo& dates) {
    JsonObjectText text;
    text.text("product_id", productId).utf8("batch_no", v.batchNo).text("expiry_date", dates.ymd(v.expiryMs));
    if (v.mfgMs)
        text.text("mfg_date", dates.ymd(*v.mfgMs));
    else
        text.null("mfg_date");
    text.integer("mrp_paise", v.mrpPaise).integer("purchase_rate_paise", v.purchaseRatePaise);
    return std::move(text).take();
}

// Works on a copy. A date key missing from the input is not added, and one that is present but not
// an integer becomes null.
Json StockRows::batchOutboxForm(const Json& batchColumns) {
    Json form = batchColumns;
    for (const char* key : {"expiry_date", "mfg_date"}) {
        if (form.contains(key))
            form[key] = ymdOrNull(form[key]);
    }
    return form;
}

// The day is taken in local time, so the same milliseconds can give different text under different
// time zones. Each part is zero-padded: 5 March 2024 gives "2024-03-05".
QString StockRows::ymd(qint64 ms) {
    const QDate d = localFromEpochMs(ms).date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString StockRows::isoUtc(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Money::paise gives none for amounts it refuses; the thrown message carries the refused value.
qint64 StockRows::rupeesToPaise(double rupees) {
    if (const std::optional<qint64> paise = Money::paise(rupees))
        return *paise;
    throw std::invalid_argument("price out of range: " + std::to_string(rupees));
}

// Emptiness is checked first, so null and "" match each other but never 0 or "0".
bool StockRows::sameValue(const Json& a, const Json& b) {
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && isEmpty(b);
    if (a.is_number() && b.is_number()) {
        // Two integers compare as qint64, so large values that a double would round stay distinct.
        // An integer and a real compare as doubles, so 500 and 500.0 match.
        if (a.is_number_integer() && b.is_number_integer())
            return a.get<qint64>() == b.get<qint64>();
        return a.get<double>() == b.get<double>();
    }
    // Everything else uses Json equality, so the text "5" and the number 5 differ.
    return a == b;
}

// Only keys of `wanted` are checked, so a key found only in `stored` is never reported. A key
// missing from `stored` counts as null: wanted {"barcode": ""} against a row without barcode gives
// no change, and {"pack_size": 10} against {"pack_size": 10.0} gives none either.
Json StockRows::changeList(const Json& wanted, const Json& stored) {
    Json changes = Json::object();
    for (const auto& [key, value] : wanted.items()) {
        const auto it = stored.find(key);
        const Json& old = it == stored.end() ? Json(nullptr) : *it;
        if (!sameValue(value, old))
            changes[key] = value;
    }
    return changes;
}

// Each value takes its SQLite storage type from this row, so one column may come back as an
// integer in one row and as a real or null in another.
Json StockRows::rowObject(const SqliteStatement& st) {
    Json row = Json::object();
    for (int col = 0; col < st.columnCount(); ++col) {
        const std::string name = st.columnName(col).toStdString();
        switch (st.type(col)) {
        case SqliteType::Null:
            row[name] = nullptr;
            break;
        case SqliteType::Integer:
            row[name] = st.int64(col);
            break;
        case SqliteType::Real:
            row[name] = st.real(col);
            break;
        case SqliteType::Text:
            row[name] = st.utf8(col);
            break;
        case SqliteType::Blob:
            // No stock column holds a blob; keep its bytes as text rather than fail the read.
            row[name] = st.blob(col).toStdString();
            break;
        }
    }
    return row;
}

// The statement is cached by its SQL text and reused. Only the first row is read, and the reset
// afterwards leaves the statement ready for the next call to bind again.
std::optional<Json> StockRows::readRow(SqliteConnection& conn, std::string_view table, const QString& id) {
    // Table names come only from this file's callers' fixed words.
    const std::string sql = "SELECT * FROM " + std::string(table) + " WHERE id = ? LIMIT 1";
    SqliteStatement& st = conn.cached(sql);
    st.bindAll(id);
    std::optional<Json> row;
    if (st.step())
        row = rowObject(st);
    st.reset();
    return row;
}

// Booleans are bound as 1 or 0; arrays and objects throw std::invalid_argument.
void StockRows::bindJson(SqliteStatement& st, int pos, const Json& value) {
    if (value.is_null())
        st.bind(pos, std::nullopt);
    else if (value.is_boolean())
        st.bind(pos, qint64(value.get<bool>() ? 1 : 0));
    else if (value.is_number_integer())
        st.bind(pos, value.get<qint64>());
    else if (value.is_number())
        st.bind(pos, value.get<double>());
    else if (value.is_string())
        st.bind(pos, std::string_view(value.get_ref<const std::string&>()));
    else
        throw std::invalid_argument("a column value must be null, a number or a text");
}

// A value that is present but is not text, such as an integer, also gives the empty string.
QString StockRows::text(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// A real value, even 5.0, is not an integer here and gives `fallback`.
qint64 StockRows::integer(const Json& row, const char* key, qint64 fallback) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer())
        return fallback;
    return it->get<qint64>();
}

// Only movements not yet synced are added to the server quantity: a server quantity of 50 with
// unsynced -3 and -2 gives 45. IFNULL makes a batch with no such movements add 0. Any result that
// is not an integer gives 0.
qint64 StockRows::quantityOf(SqliteConnection& conn, const QString& batchId) {
    const SqliteValue v = conn.scalar("SELECT b.server_qty_units + IFNULL((SELECT SUM(delta_units) FROM "
                                      "inv_movements WHERE batch_id = b.id AND synced = 0), 0) "
                                      "FROM batches b WHERE b.id = ?",
                                      batchId);
    if (const qint64* q = std::get_if<qint64>(&v))
        return *q;
    return 0;
}

QString StockRows::newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

// A movement's outbox data, as writeMovement's Json object dumps.
std::string movementText(const QString& batchId, qint64 delta, const QString& reason,
                         const QString& occurredAtIso) {
    // The keys and their order match writeMovement's Json data. occurred_at arrives already
    // formatted, so a bulk caller can format a shared time once.
    JsonObjectText text;
    text.text("batch_id", batchId)
        .integer("delta_units", delta)
        .text("reason", reason)
        .text("occurred_at", occurredAtIso);
    return std::move(text).take();
}

QString insertMovement(SqliteTransaction& tx, const QString& batchId, const QString& productId, qint64 delta,
                       const QString& reason, qint64 occurredAtMs) {
    // The id is returned because the caller also uses it to name the movement's outbox entry.
    QString id = StockRows::newId();
    tx.connection().execute("INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, "
                            "occurred_at) VALUES (?, ?, ?, ?, ?, ?)",
                            id, batchId, productId, delta, reason, occurredAtMs);
    return id;
}

} // namespace

void StockRows::writeMovement(SqliteTransaction& tx, const QString& batchId, const QString& productId,
                              qint64 delta, const QString& reason, qint64 occurredAtMs, const Clock& clock) {
    // Inserts the row first, then queues the outbox entry under the new movement's id, both
    // through the same transaction.
    const QString id = insertMovement(tx, batchId, productId, delta, reason, occurredAtMs);
    const Json data{
        {"batch_id", batchId.toStdString()},
        {"delta_units", delta},
        {"reason", reason.toStdString()},
        {"occurred_at", isoUtc(occurredAtMs).toStdString()},
    };
    Outbox::movement(tx, id, data, clock);
}

void StockRows::writeMovementBulk(SqliteTransaction& tx, const QString& batchId, const QString& productId,
                                  qint64 delta, const QString& reason, qint64 occurredAtMs,
                                  const QString& occurredAtIso, qint64 queuedAtMs) {
    const QString id = insertMovement(tx, batchId, productId, delta, reason, occurredAtMs);
    // Unlike writeMovement, this needs no Clock: the queue time comes from the caller, so a whole
    // import can share one.
    Outbox::queueNewText(tx, movementText(batchId, delta, reason, occurredAtIso), id,
                         QStringLiteral("stock_movements"), queuedAtMs);
}

// created_at and updated_at both get timeMs. nameNorm is taken as given, not worked out from the
// name.
void StockRows::insertProduct(SqliteConnection& conn, const QString& id, const ProductValues& v,
                              const QString& nameNorm, qint64 timeMs) {
    conn.execute("INSERT INTO products (id, name, manufacturer, category, unit, pack_size, barcode, "
                 "low_stock_threshold_units, notes, hsn, gst_rate_bp, name_norm, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, std::string_view(v.name), std::string_view(v.manufacturer), std::string_view(v.category),
                 std::string_view(v.unit), v.packSize, std::string_view(v.barcode), v.lowStockThreshold,
                 std::string_view(v.notes), v.hsn, v.gstRateBp, nameNorm, timeMs, timeMs);
}

// created_at and updated_at both get timeMs; the dates are bound as epoch milliseconds.
void StockRows::insertBatch(SqliteConnection& conn, const QString& id, const QString& productId,
                            const BatchValues& v, qint64 timeMs) {
    conn.execute("INSERT INTO batches (id, product_id, batch_no, expiry_date, mfg_date, mrp_paise, "
                 "purchase_rate_paise, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, productId, std::string_view(v.batchNo), v.expiryMs, v.mfgMs, v.mrpPaise,
                 v.purchaseRatePaise, timeMs, timeMs);
}

// product_id is set before the batch form is merged in, so a product_id inside batchColumns would
// replace it.
Json StockRows::newBatchOutboxData(const QString& productId, const Json& batchColumns) {
    Json data{{"product_id", productId.toStdString()}};
    const Json form = batchOutboxForm(batchColumns);
    for (const auto& [key, value] : form.items())
        data[key] = value;
    return data;
}
