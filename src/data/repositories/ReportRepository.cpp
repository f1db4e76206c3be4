#include "data/repositories/ReportRepository.h"

#include "core/Dates.h"
#include "core/LocalDateCache.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"

#include <QDate>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace {

// Reads the report rows' columns with the type SQLite stored. The common case (the type the column
// should hold) is read straight from SQLite; anything else goes through SqliteStatement, which
// fails with the column's name and what it holds.
class ReportColumns {
public:
    explicit ReportColumns(const SqliteStatement& st)
        : m_st(st)
        , m_handle(st.handle()) {}

    [[nodiscard]] QString requiredText(int col) const {
        const int type = sqlite3_column_type(m_handle, col);
        if (type == SQLITE_TEXT)
            return utf8(col);
        if (type == SQLITE_NULL)
            throw SqliteError(SQLITE_MISMATCH, "column " + std::to_string(col) + " (" +
                                                   m_st.columnName(col).toStdString() +
                                                   ") holds NULL, not TEXT, in " + sqlite3_sql(m_handle));
        return m_st.text(col);
    }

    // NULL gives an empty text; anything but text fails.
    [[nodiscard]] QString textOrEmpty(int col) const {
        if (sqlite3_column_type(m_handle, col) == SQLITE_TEXT)
            return utf8(col);
        return m_st.text(col);
    }

    // As textOrEmpty, for texts that recur down the rows (a product's name over its batches, a
    // category, a unit): each distinct text is converted once and shared by the rows that hold it.
    [[nodiscard]] QString recurringText(int col) {
        if (sqlite3_column_type(m_handle, col) != SQLITE_TEXT)
            return m_st.text(col);
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, col));
        const std::string_view bytes(data, size_t(sqlite3_column_bytes(m_handle, col)));
        // Most often the text of the row before (the batches of one product, one unit).
        Recent& recent = m_recent.at(size_t(col));
        if (recent.valid && recent.bytes == bytes)
            return recent.text;
        auto it = m_texts.find(bytes);
        if (it == m_texts.end()) {
            // Bounded, as rows whose texts all differ would gain nothing from it.
            if (m_texts.size() >= kTextsKept) {
                m_recent.fill({});
                m_texts.clear();
            }
            it = m_texts.emplace(std::string(bytes), QString::fromUtf8(data, qsizetype(bytes.size()))).first;
        }
        recent = {it->first, it->second, true};
        return it->second;
    }

    // The texts of a row's product (name, category, unit at `first`, `first` + 1 and `first` + 2 in the
    // caller's order) keyed by the product id in `idCol`: a product's batches share them, so they are
    // converted once per product. A product id that is not text reads them row by row.
    struct ProductTexts {
        QString name;
        QString category;
        QString unit;
    };
    [[nodiscard]] const ProductTexts& productTexts(int idCol, std::array<int, 3> cols) {
        if (sqlite3_column_type(m_handle, idCol) != SQLITE_TEXT) {
            textOrNull(idCol);
            m_uncached = {textOrEmpty(cols[0]), textOrEmpty(cols[1]), textOrEmpty(cols[2])};
            return m_uncached;
        }
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, idCol));
        const std::string_view id(data, size_t(sqlite3_column_bytes(m_handle, idCol)));
        if (m_lastProduct && m_lastProduct->first == id)
            return m_lastProduct->second;
        auto it = m_products.find(id);
        if (it == m_products.end()) {
            if (m_products.size() >= kTextsKept) {
                m_lastProduct = nullptr;
                m_products.clear();
            }
            ProductTexts texts{recurringText(cols[0]), recurringText(cols[1]), recurringText(cols[2])};
            it = m_products.emplace(std::string(id), std::move(texts)).first;
        }
        m_lastProduct = &*it;
        return it->second;
    }

    // Checks a column that is read and not kept: text or NULL.
    void textOrNull(int col) const {
        const int type = sqlite3_column_type(m_handle, col);
        if (type != SQLITE_TEXT && type != SQLITE_NULL)
            (void)m_st.text(col); // throws, naming the column and what it holds
    }

    // An INTEGER, or `fallback` for NULL; anything else fails.
    [[nodiscard]] qint64 integerOr(int col, qint64 fallback) const {
        const int type = sqlite3_column_type(m_handle, col);
        if (type == SQLITE_INTEGER)
            return sqlite3_column_int64(m_handle, col);
        if (type == SQLITE_NULL)
            return fallback;
        return m_st.int64(col);
    }

    // An INTEGER, or a REAL truncated toward zero, or `fallback` for NULL; anything else fails.
    [[nodiscard]] qint64 wholeOr(int col, qint64 fallback) const {
        if (sqlite3_column_type(m_handle, col) != SQLITE_FLOAT)
            return integerOr(col, fallback);
        const double value = std::trunc(sqlite3_column_double(m_handle, col));
        // 2^63 itself is out of range; every double below it converts exactly.
        if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
            throw SqliteError(SQLITE_MISMATCH, "column " + std::to_string(col) + " (" +
                                                   m_st.columnName(col).toStdString() +
                                                   ") holds a REAL beyond a 64-bit integer");
        return qint64(value);
    }

    // Epoch milliseconds as a local date-time; NULL gives the epoch.
    [[nodiscard]] QDateTime date(int col) { return m_dates.local(wholeOr(col, 0)); }

private:
    [[nodiscard]] QString utf8(int col) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, col));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_handle, col));
    }

    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const noexcept {
            return std::hash<std::string_view>{}(bytes);
        }
    };
    struct Recent {
        std::string_view bytes; // a key of m_texts
        QString text;
        bool valid = false;
    };
    static constexpr size_t kTextsKept = 65'536;
    static constexpr size_t kColumns = 16;

    const SqliteStatement& m_st;
    sqlite3_stmt* m_handle;
    LocalDateCache m_dates;
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_texts;
    std::array<Recent, kColumns> m_recent{};
    std::unordered_map<std::string, ProductTexts, BytesHash, std::equal_to<>> m_products;
    const std::pair<const std::string, ProductTexts>* m_lastProduct = nullptr;
    ProductTexts m_uncached;
};

// Runs `sql` with its values and reads every row with `read`. The statement is prepared for this
// run and finalised with it, also when a row fails to read.
template <typename Read, typename... Values>
auto readRows(SqliteConnection& conn, const std::string& sql, Read read, const Values&... values) {
    SqliteStatement st = conn.prepare(sql);
    if constexpr (sizeof...(Values) > 0)
        st.bindAll(values...);
    ReportColumns c(st);
    std::vector<std::invoke_result_t<Read&, ReportColumns&>> rows;
    while (st.step())
        rows.push_back(read(c));
    return rows;
}

} // namespace

ReportRepository::ReportRepository(DatabaseHelper& db)
    : m_db(db) {}

std::string ReportRepository::statement(std::span<const std::string_view> lines) {
    std::string sql;
    for (const std::string_view line : lines) {
        if (!sql.empty())
            sql += '\n';
        sql += line;
    }
    return sql;
}

qint64 ReportRepository::cutoffMs(const std::optional<QDateTime>& day) {
    if (!day)
        return kNoCutoff;
    return epochMs(localMidnight(day->date().addDays(1)));
}

std::vector<StockRow> ReportRepository::stockAsOf(SqliteConnection& conn, qint64 cutoff) {
    static const std::string asOf = statement(kStockAsOfLines);
    static const std::string now = statement(kStockNowLines);
    const auto read = [](ReportColumns& c) {
        StockRow row;
        row.batchId = c.requiredText(0);
        const ReportColumns::ProductTexts& product = c.productTexts(1, {2, 4, 6});
        row.name = product.name;
        c.textOrNull(3); // brand
        row.category = product.category;
        row.batchNo = c.textOrEmpty(5);
        row.unit = product.unit;
        row.packSize = c.wholeOr(7, 1);
        row.expiry = c.date(8);
        row.mrpPaise = c.integerOr(9, 0);
        row.costPaise = c.integerOr(10, 0);
        row.qty = c.integerOr(11, 0);
        return row;
    };
    // No movement lies at or after kNoCutoff, so the current stock subtracts none.
    if (cutoff == kNoCutoff)
        return readRows(conn, now, read);
    return readRows(conn, asOf, read, cutoff);
}

std::vector<WriteOff> ReportRepository::writeOffs(SqliteConnection& conn) {
    static const std::string sql = statement(kWriteOffLines);
    return readRows(
        conn, sql,
        [](ReportColumns& c) {
            WriteOff row;
            row.batchId = c.requiredText(0);
            row.productId = c.textOrEmpty(1);
            row.name = c.textOrEmpty(2);
            row.category = c.recurringText(3);
            row.unit = c.recurringText(4);
            row.packSize = c.wholeOr(5, 1);
            row.batchNo = c.textOrEmpty(6);
            row.expiry = c.date(7);
            row.units = c.integerOr(8, 0);
            row.occurredAt = c.date(9);
            row.mrpPaise = c.integerOr(10, 0);
            row.costPaise = c.integerOr(11, 0);
            return row;
        },
        kWriteOffReason);
}

QCoro::Task<std::vector<StockRow>> ReportRepository::stockAsOf(std::optional<QDateTime> day) const {
    const qint64 cutoff = cutoffMs(day);
    co_return co_await m_db.run(
        [cutoff](SqliteConnection& conn) { return ReportRepository::stockAsOf(conn, cutoff); });
}

QCoro::Task<std::vector<WriteOff>> ReportRepository::writeOffs() const {
    co_return co_await m_db.run([](SqliteConnection& conn) { return ReportRepository::writeOffs(conn); });
}
