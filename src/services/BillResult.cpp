/*
 * Turns the server's bill answers into BatchStock maps and into the three kinds of refused-line
 * records. A private LineReader wraps one JSON object. Each fromJson reads every field through it
 * and checks failed() only after all the reads. A field of the wrong JSON type sets a flag that
 * stays set, while a missing or null field quietly takes its default.
 */
#include "services/BillResult.h"

#include "core/JsonText.h"

namespace {

// Reads the flat fields of one refused line. A missing or null value takes its default; a value of
// the wrong JSON type marks the line unreadable.
class LineReader {
public:
    explicit LineReader(const Json& object)
        : m_object(object) {}

    [[nodiscard]] bool failed() const { return m_failed; }

    // A text, or a number in its text form (ids may arrive as numbers).
    QString id(const char* key) {
        // A missing or null id reads as empty without failing. Text is taken as it is, a number
        // goes through jsonNumberText, and any other type, such as a boolean or an object, marks
        // the line failed.
        const Json* value = find(key);
        if (value == nullptr)
            return {};
        if (value->is_string())
            return QString::fromStdString(value->get<std::string>());
        if (std::optional<QString> number = jsonNumberText(*value))
            return *number;
        m_failed = true;
        return {};
    }

    QString text(const char* key, const QString& fallback = {}) {
        const Json* value = find(key);
        if (value == nullptr)
            return fallback;
        if (!value->is_string()) {
            m_failed = true;
            return fallback;
        }
        const QString text = QString::fromStdString(value->get<std::string>());
        // An empty text also takes the fallback, so a "reason" of "" reads as "not_found".
        return text.isEmpty() ? fallback : text;
    }

    qint64 integer(const char* key) {
        const Json* value = find(key);
        if (value == nullptr)
            return 0;
        // A present value that jsonTruncatedInteger cannot turn into an integer marks the line
        // failed and reads as 0.
        if (std::optional<qint64> number = jsonTruncatedInteger(*value))
            return *number;
        m_failed = true;
        return 0;
    }

    // Never marks failure: a missing value, a null or any non-boolean all read as false.
    bool isTrue(const char* key) const {
        const Json* value = find(key);
        return value != nullptr && value->is_boolean() && value->get<bool>();
    }

private:
    const Json* find(const char* key) const {
        const auto it = m_object.find(key);
        // A JSON null counts as absent, so each reader gives it the same default as a missing key.
        if (it == m_object.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    const Json& m_object;
    bool m_failed = false;
};

} // namespace

BatchStock batchStockFromAnswer(const Json& body) {
    BatchStock stock;
    if (!body.is_object())
        return stock;
    const auto batches = body.find("batches");
    if (batches == body.end() || !batches->is_array())
        return stock;
    for (const Json& element : *batches) {
        if (!element.is_object())
            continue;
        const auto id = element.find("batch_id");
        if (id == element.end())
            continue;
        std::optional<QString> batchId;
        if (id->is_string())
            batchId = QString::fromStdString(id->get<std::string>());
        else
            batchId = jsonNumberText(*id);
        // Entries whose id is missing, empty or of another type are skipped, because they cannot
        // be keyed.
        if (!batchId || batchId->isEmpty())
            continue;
        qint64 units = 0;
        const auto qty = element.find("qty_units");
        if (qty != element.end() && !qty->is_null()) {
            const std::optional<qint64> read = jsonTruncatedInteger(*qty);
            // A quantity that is present but unreadable drops the whole entry instead of storing 0
            // over a real local quantity.
            if (!read)
                continue;
            units = *read;
        }
        stock.insert(*batchId, units);
    }
    return stock;
}

std::optional<StalePrice> StalePrice::fromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    LineReader r(json);
    StalePrice line;
    line.batchId = r.id("batch_id");
    line.name = r.text("name");
    line.batchNo = r.text("batch_no");
    line.sentMrpPaise = r.integer("sent_mrp_paise");
    line.mrpPaise = r.integer("mrp_paise");
    line.batchVersion = r.integer("batch_version");
    line.priceChanged = r.isTrue("price_changed");
    (void)r.integer("index");
    if (r.failed())
        return std::nullopt;
    return line;
}

std::optional<StockShort> StockShort::fromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    LineReader r(json);
    StockShort line;
    line.batchId = r.id("batch_id");
    line.name = r.text("name");
    line.batchNo = r.text("batch_no");
    line.requestedUnits = r.integer("requested_units");
    line.availableUnits = r.integer("available_units");
    if (r.failed())
        return std::nullopt;
    return line;
}

std::optional<UnavailableBatch> UnavailableBatch::fromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    LineReader r(json);
    UnavailableBatch line;
    line.batchId = r.id("batch_id");
    line.name = r.text("name");
    line.batchNo = r.text("batch_no");
    line.reason = r.text("reason", QStringLiteral("not_found"));
    if (r.failed())
        return std::nullopt;
    return line;
}
