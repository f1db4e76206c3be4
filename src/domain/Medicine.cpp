/*
 * Converts a stock batch record to and from the JSON map of the stock store's batch query and
 * derives its price-pack figures. fromMap reads every key through one MapReader, which returns
 * defaults for absent or null keys and remembers any value of the wrong kind or out of range; only
 * after all keys are read does fromMap check failed() and reject the whole record. toMap writes
 * the keys back with dates as epoch milliseconds.
 */
#include "domain/Medicine.h"

#include "core/AppConstants.h"
#include "core/Dates.h"
#include "domain/PackSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Reads one map's values, remembering whether any of them had the wrong kind.
class MapReader {
public:
    // Holds a reference, so the map must outlive the reader.
    explicit MapReader(const Json& map)
        : m_map(map) {}

    [[nodiscard]] bool failed() const { return m_failed; }

    // Absent and null both mean "none".
    [[nodiscard]] const Json* value(const char* key) const {
        const auto it = m_map.find(key);
        if (it == m_map.end() || it->is_null())
            return nullptr;
        return &*it;
    }

    QString text(const char* key, const QString& fallback = {}) {
        const Json* v = value(key);
        if (!v)
            return fallback;
        // A non-text value marks the reader failed and yields an empty text instead of throwing.
        if (!v->is_string())
            return fail<QString>();
        return QString::fromStdString(v->get<std::string>());
    }

    std::optional<qint64> optionalInteger(const char* key, qint64 min, qint64 max) {
        const Json* v = value(key);
        if (!v)
            return std::nullopt;
        // Unsigned JSON numbers are compared with max before converting, so a value beyond the
        // qint64 range cannot wrap to a negative.
        if (v->is_number_unsigned()) {
            const auto u = v->get<quint64>();
            if (u > quint64(max))
                return fail<std::optional<qint64>>();
            return qint64(u);
        }
        // Reals are refused here, even 3.0, so an integer column holding a real fails the record.
        if (!v->is_number_integer())
            return fail<std::optional<qint64>>();
        const auto i = v->get<qint64>();
        if (i < min || i > max)
            return fail<std::optional<qint64>>();
        return i;
    }

    qint64 integer(const char* key, qint64 fallback, qint64 min, qint64 max) {
        // A failed value also becomes the fallback here, but the failure stays recorded.
        return optionalInteger(key, min, max).value_or(fallback);
    }

    // Any number, integer or real.
    std::optional<double> optionalNumber(const char* key) {
        const Json* v = value(key);
        if (!v)
            return std::nullopt;
        if (!v->is_number())
            return fail<std::optional<double>>();
        const double d = v->get<double>();
        if (!std::isfinite(d))
            return fail<std::optional<double>>();
        return d;
    }

    // An integer value taken exactly; a real one by its whole part (toward zero).
    std::optional<qint64> optionalWholePart(const char* key, qint64 min, qint64 max) {
        const Json* v = value(key);
        // Integer JSON values skip the double conversion, so large integers keep their exact
        // value.
        if (v && v->is_number_integer())
            return optionalInteger(key, min, max);
        const auto d = optionalNumber(key);
        if (!d)
            return std::nullopt;
        // 1800.9 becomes 1800 and -5.5 becomes -5 before the range check.
        const double whole = std::trunc(*d);
        if (whole < double(min) || whole > double(max))
            return fail<std::optional<qint64>>();
        return qint64(whole);
    }

private:
    // Returns a value-initialised T, so callers hand back empty text or none after flagging the
    // failure.
    template <typename T> T fail() {
        m_failed = true;
        return T{};
    }

    const Json& m_map;
    bool m_failed = false;
};

constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

int readPackSize(MapReader& reader) {
    // Any number, its whole part, then held within the pack-size range: out-of-range values are
    // limited, not refused.
    const auto d = reader.optionalNumber("pack_size");
    if (!d)
        return PackSize::minimum;
    // A non-numeric pack_size still fails the record through optionalNumber, while a numeric one
    // is clamped: 0.5 truncates to 0 and is raised to PackSize::minimum.
    return int(std::clamp(std::trunc(*d), double(PackSize::minimum), double(PackSize::maximum)));
}

} // namespace

int Medicine::pricePack() const {
    return PackSize::pricePack(unit, packSize);
}

double Medicine::stockValue() const {
    // Prices are per price pack and quantity in loose units, so 40 tablets at 30 rupees per
    // 10-tablet price pack are worth 120.
    return sellingPrice * quantity / pricePack();
}

Medicine Medicine::copyWith(int newQuantity, const Changes& changes) const {
    Medicine copy = *this;
    copy.quantity = newQuantity;
    copy.name = changes.name.value_or(name);
    copy.brand = changes.brand.value_or(brand);
    copy.category = changes.category.value_or(category);
    copy.batchNo = changes.batchNo.value_or(batchNo);
    copy.barcode = changes.barcode.value_or(barcode);
    copy.unit = changes.unit.value_or(unit);
    copy.packSize = changes.packSize.value_or(packSize);
    copy.lowStockThreshold = changes.lowStockThreshold.value_or(lowStockThreshold);
    copy.purchasePrice = changes.purchasePrice.value_or(purchasePrice);
    copy.sellingPrice = changes.sellingPrice.value_or(sellingPrice);
    if (changes.mfgDate)
        copy.mfgDate = changes.mfgDate;
    copy.expiryDate = changes.expiryDate.value_or(expiryDate);
    copy.notes = changes.notes.value_or(notes);
    copy.updatedAt = changes.updatedAt.value_or(updatedAt);
    copy.hsn = changes.hsn.value_or(hsn);
    if (changes.gstRateBp)
        copy.gstRateBp = changes.gstRateBp;
    // Applied after gstRateBp, so clearing wins when both are given.
    if (changes.clearGstRate)
        copy.gstRateBp = std::nullopt;
    return copy;
}

std::optional<Medicine> Medicine::fromMap(const Json& map) {
    if (!map.is_object())
        return std::nullopt;
    MapReader r(map);
    const Json* id = r.value("id");
    // Without a text id there is no record; this is checked before any other key.
    if (!id || !id->is_string())
        return std::nullopt;

    Medicine m;
    m.id = r.text("id");
    m.productId = r.text("product_id");
    m.name = r.text("name");
    m.brand = r.text("brand");
    m.category = r.text("category");
    m.batchNo = r.text("batch_no");
    m.barcode = r.text("barcode");
    m.quantity = int(r.integer("quantity", 0, kIntMin, kIntMax));
    // An absent or null unit takes the default; a present one is canonicalised.
    m.unit = r.value("unit") ? AppConstants::canonicalUnit(r.text("unit")) : AppConstants::defaultUnit();
    m.packSize = readPackSize(r);
    m.lowStockThreshold = int(r.integer("low_stock_threshold", 10, kIntMin, kIntMax));
    m.purchasePrice = r.optionalNumber("purchase_price").value_or(0);
    m.sellingPrice = r.optionalNumber("selling_price").value_or(0);
    // mfg_date alone stays unset when absent; expiry and timestamps fall back to epoch 0.
    if (const auto ms = r.optionalInteger("mfg_date", kInt64Min, kInt64Max))
        m.mfgDate = localFromEpochMs(*ms);
    m.expiryDate = localFromEpochMs(r.integer("expiry_date", 0, kInt64Min, kInt64Max));
    m.notes = r.text("notes");
    m.createdAt = localFromEpochMs(r.integer("created_at", 0, kInt64Min, kInt64Max));
    m.updatedAt = localFromEpochMs(r.integer("updated_at", 0, kInt64Min, kInt64Max));
    // Only exactly 1 counts as deleted; any other integer reads as not deleted.
    m.isDeleted = r.integer("is_deleted", 0, kInt64Min, kInt64Max) == 1;
    m.hsn = r.text("hsn");
    // The GST rate may arrive as a real, in which case its whole part is taken.
    if (const auto bp = r.optionalWholePart("gst_rate_bp", kIntMin, kIntMax))
        m.gstRateBp = int(*bp);

    // Checked once at the end, so a single bad key rejects the whole record.
    if (r.failed())
        return std::nullopt;
    return m;
}

Json Medicine::toMap() const {
    Json map = Json::object();
    map["id"] = id.toStdString();
    map["product_id"] = productId.toStdString();
    map["name"] = name.toStdString();
    map["brand"] = brand.toStdString();
    map["category"] = category.toStdString();
    map["batch_no"] = batchNo.toStdString();
    map["barcode"] = barcode.toStdString();
    map["quantity"] = qint64(quantity);
    map["unit"] = unit.toStdString();
    map["pack_size"] = qint64(packSize);
    map["low_stock_threshold"] = qint64(lowStockThreshold);
    map["purchase_price"] = purchasePrice;
    map["selling_price"] = sellingPrice;
    // Null rather than an absent key keeps the key set fixed; fromMap reads null as none.
    map["mfg_date"] = mfgDate ? Json(epochMs(*mfgDate)) : Json(nullptr);
    map["expiry_date"] = epochMs(expiryDate);
    map["notes"] = notes.toStdString();
    map["created_at"] = epochMs(createdAt);
    map["updated_at"] = epochMs(updatedAt);
    // Written as 1 or 0 to match what fromMap treats as deleted.
    map["is_deleted"] = isDeleted ? 1 : 0;
    map["hsn"] = hsn.toStdString();
    map["gst_rate_bp"] = gstRateBp ? Json(qint64(*gstRateBp)) : Json(nullptr);
    return map;
}
