/*
 * Turns one row of the batch query into a Medicine by column position. A Cells helper reads
 * numeric columns by type and range rules and shares one failure flag with textAt, so one wrong
 * value anywhere makes readInto return false. textAt, the unit cache and the date cache keep state
 * from row to row, which is why one reader belongs to one query run.
 */
#include "data/repositories/BatchRowReader.h"

#include "core/AppConstants.h"
#include "core/Dates.h"
#include "data/db/SqliteStatement.h"
#include "domain/PackSize.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The batch query's columns, in order.
enum Column : int {
    kId,
    kProductId,
    kName,
    kBrand,
    kCategory,
    kBatchNo,
    kBarcode,
    kHsn,
    kGstRateBp,
    kQuantity,
    kUnit,
    kPackSize,
    kLowStockThreshold,
    kPurchasePrice,
    kSellingPrice,
    kMfgDate,
    kExpiryDate,
    kNotes,
    kCreatedAt,
    kUpdatedAt,
    kIsDeleted,
    kColumnCount
};
// The enum and kColumns must change together, since kColumns sizes the per-column text cache that
// these values index.
static_assert(kColumnCount == BatchRowReader::kColumns);

constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();

// The values of one row, each read by its rule; `failed` turns true on the first value of the
// wrong kind or out of range.
class Cells {
public:
    explicit Cells(const SqliteStatement& st)
        : m_st(st.handle()) {}

    bool failed = false;

    [[nodiscard]] int type(int col) const { return sqlite3_column_type(m_st, col); }
    [[nodiscard]] bool isNull(int col) const { return type(col) == SQLITE_NULL; }

    // NULL gives none and leaves failed alone. A non-integer type or a value outside [min, max]
    // sets failed. The range check keeps the later casts to int exact.
    std::optional<qint64> optionalInteger(int col, qint64 min, qint64 max) {
        const int t = type(col);
        if (t == SQLITE_NULL)
            return std::nullopt;
        if (t != SQLITE_INTEGER)
            return fail();
        const qint64 v = sqlite3_column_int64(m_st, col);
        if (v < min || v > max)
            return fail();
        return v;
    }

    // The fallback covers NULL and also a failed read, but a failed read still sets failed.
    qint64 integer(int col, qint64 fallback, qint64 min, qint64 max) {
        return optionalInteger(col, min, max).value_or(fallback);
    }

    // Any number, integer or real, finite.
    std::optional<double> optionalNumber(int col) {
        const int t = type(col);
        if (t == SQLITE_NULL)
            return std::nullopt;
        if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) {
            failed = true;
            return std::nullopt;
        }
        const double d =
            t == SQLITE_INTEGER ? double(sqlite3_column_int64(m_st, col)) : sqlite3_column_double(m_st, col);
        // Infinite or NaN reals set failed instead of being passed on.
        if (!std::isfinite(d)) {
            failed = true;
            return std::nullopt;
        }
        return d;
    }

    // An integer taken exactly; a real by its whole part (toward zero).
    std::optional<qint64> optionalWholePart(int col, qint64 min, qint64 max) {
        if (type(col) == SQLITE_INTEGER)
            return optionalInteger(col, min, max);
        const auto d = optionalNumber(col);
        if (!d)
            return std::nullopt;
        // Truncation goes toward zero: 1800.9 gives 1800 and -0.5 gives 0. The range is checked on
        // the double before the cast, so an out-of-range real is never converted.
        const double whole = std::trunc(*d);
        if (whole < double(min) || whole > double(max))
            return fail();
        return qint64(whole);
    }

private:
    std::optional<qint64> fail() {
        failed = true;
        return std::nullopt;
    }

    sqlite3_stmt* m_st;
};

} // namespace

// NULL gives an empty string without failing; integer and real cells set failed.
QString BatchRowReader::textAt(const SqliteStatement& st, int col, bool& failed) {
    sqlite3_stmt* h = st.handle();
    const int t = sqlite3_column_type(h, col);
    if (t == SQLITE_NULL)
        return {};
    if (t != SQLITE_TEXT && t != SQLITE_BLOB) {
        // A number where text belongs; a blob's bytes are read as text.
        failed = true;
        return {};
    }
    // The byte count is taken after the pointer is fetched, as SQLite requires, so the size
    // matches the text or blob form just fetched.
    const auto* data =
        static_cast<const char*>(t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(h, col))
                                                  : sqlite3_column_blob(h, col));
    const auto size = size_t(sqlite3_column_bytes(h, col));
    TextSlot& slot = m_lastText[size_t(col)];
    // When the bytes equal this column's previous value, the stored QString is returned.
    // Consecutive rows of one product then share one string and skip UTF-8 decoding. The size test
    // comes first, and an empty value skips memcmp.
    if (slot.valid && slot.bytes.size() == size &&
        (size == 0 || std::memcmp(slot.bytes.data(), data, size) == 0))
        return slot.text;
    // Otherwise the slot is refilled, and it keeps a copy of the bytes for the next row's
    // comparison.
    slot.bytes.assign(data, size);
    slot.text = QString::fromUtf8(data, qsizetype(size));
    slot.valid = true;
    return slot.text;
}

// Fills a fresh Medicine; a refused row gives none.
std::optional<Medicine> BatchRowReader::read(const SqliteStatement& st) {
    Medicine m;
    if (!readInto(st, m))
        return std::nullopt;
    return m;
}

bool BatchRowReader::readInto(const SqliteStatement& st, Medicine& m) {
    Cells c(st);
    // A NULL or numeric id refuses the row at once, before any other column is read.
    const int idType = c.type(kId);
    if (idType != SQLITE_TEXT && idType != SQLITE_BLOB)
        return false;

    // One flag serves Cells and textAt alike, so the final return sees the failures of both.
    bool& failed = c.failed;
    m.id = textAt(st, kId, failed);
    m.productId = textAt(st, kProductId, failed);
    m.name = textAt(st, kName, failed);
    m.brand = textAt(st, kBrand, failed);
    m.category = textAt(st, kCategory, failed);
    m.batchNo = textAt(st, kBatchNo, failed);
    m.barcode = textAt(st, kBarcode, failed);
    // A NULL quantity reads as 0.
    m.quantity = int(c.integer(kQuantity, 0, kIntMin, kIntMax));
    // A NULL unit takes the default unit. A text unit is made canonical only when it differs from
    // the last one read, so a run of equal units calls canonicalUnit once.
    if (c.isNull(kUnit)) {
        m.unit = AppConstants::defaultUnit();
    } else {
        const QString unit = textAt(st, kUnit, failed);
        if (!m_unitValid || unit != m_unitRead) {
            m_unitRead = unit;
            m_unit = AppConstants::canonicalUnit(unit);
            m_unitValid = true;
        }
        m.unit = m_unit;
    }
    // Pack size takes integers or reals, truncated and clamped into the PackSize range: 2.7 gives
    // 2, and 0 or a negative gives the minimum. NULL also gives the minimum; a text value sets
    // failed.
    if (const auto packs = c.optionalNumber(kPackSize))
        m.packSize =
            int(std::clamp(std::trunc(*packs), double(PackSize::minimum), double(PackSize::maximum)));
    else
        m.packSize = PackSize::minimum;
    // A NULL threshold reads as a low-stock threshold of 10.
    m.lowStockThreshold = int(c.integer(kLowStockThreshold, 10, kIntMin, kIntMax));
    m.purchasePrice = c.optionalNumber(kPurchasePrice).value_or(0);
    m.sellingPrice = c.optionalNumber(kSellingPrice).value_or(0);
    constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
    // A NULL manufacturing date leaves the field empty, whereas expiry and the two timestamps
    // below read NULL as epoch 0.
    if (const auto ms = c.optionalInteger(kMfgDate, kMin64, kMax64))
        m.mfgDate = localDate(*ms);
    else
        m.mfgDate.reset();
    m.expiryDate = localDate(c.integer(kExpiryDate, 0, kMin64, kMax64));
    m.notes = textAt(st, kNotes, failed);
    m.createdAt = localDate(c.integer(kCreatedAt, 0, kMin64, kMax64));
    m.updatedAt = localDate(c.integer(kUpdatedAt, 0, kMin64, kMax64));
    // Only exactly 1 marks the batch deleted; 0, NULL or any other integer means live.
    m.isDeleted = c.integer(kIsDeleted, 0, kMin64, kMax64) == 1;
    m.hsn = textAt(st, kHsn, failed);
    // A real rate is taken by its whole part, so 1800.0 becomes 1800; NULL leaves gstRateBp unset.
    if (const auto bp = c.optionalWholePart(kGstRateBp, kIntMin, kIntMax))
        m.gstRateBp = int(*bp);
    else
        m.gstRateBp.reset();
    // Every field of m has been written even when this returns false; read() then discards it.
    return !failed;
}
