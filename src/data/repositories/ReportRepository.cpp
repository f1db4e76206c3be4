#include "data/repositories/ReportRepository.h"

#include "core/Dates.h"
#include "core/LocalDateCache.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"

#include <QDate>

#include <sqlite3.h>

#include <cmath>
#include <string>
#include <type_traits>

namespace {

// Reads the report rows' columns with the type SQLite stored.
class ReportColumns {
public:
    explicit ReportColumns(const SqliteStatement& st)
        : m_st(st) {}

    [[nodiscard]] QString requiredText(int col) const {
        if (m_st.isNull(col))
            throw SqliteError(SQLITE_MISMATCH,
                              "column " + std::to_string(col) + " (" + m_st.columnName(col).toStdString() +
                                  ") holds NULL, not TEXT, in " + sqlite3_sql(m_st.handle()));
        return m_st.text(col);
    }

    // NULL gives an empty text; anything but text fails.
    [[nodiscard]] QString textOrEmpty(int col) const { return m_st.text(col); }

    // Checks a column that is read and not kept: text or NULL.
    void textOrNull(int col) const {
        const SqliteType type = m_st.type(col);
        if (type != SqliteType::Text && type != SqliteType::Null)
            (void)m_st.text(col); // throws, naming the column and what it holds
    }

    // An INTEGER, or `fallback` for NULL; anything else fails.
    [[nodiscard]] qint64 integerOr(int col, qint64 fallback) const {
        return m_st.optInt64(col).value_or(fallback);
    }

    // An INTEGER, or a REAL truncated toward zero, or `fallback` for NULL; anything else fails.
    [[nodiscard]] qint64 wholeOr(int col, qint64 fallback) const {
        if (m_st.type(col) != SqliteType::Real)
            return integerOr(col, fallback);
        const double value = std::trunc(m_st.real(col));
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
    const SqliteStatement& m_st;
    LocalDateCache m_dates;
};

// Runs `sql` with its one value and reads every row with `read`. The statement is prepared for this
// run and finalised with it, also when a row fails to read.
template <typename Value, typename Read>
auto readRows(SqliteConnection& conn, const std::string& sql, const Value& value, Read read) {
    SqliteStatement st = conn.prepare(sql);
    st.bindAll(value);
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
    static const std::string sql = statement(kStockAsOfLines);
    return readRows(conn, sql, cutoff, [](ReportColumns& c) {
        StockRow row;
        row.batchId = c.requiredText(0);
        c.textOrNull(1); // product_id
        row.name = c.textOrEmpty(2);
        c.textOrNull(3); // brand
        row.category = c.textOrEmpty(4);
        row.batchNo = c.textOrEmpty(5);
        row.unit = c.textOrEmpty(6);
        row.packSize = c.wholeOr(7, 1);
        row.expiry = c.date(8);
        row.mrpPaise = c.integerOr(9, 0);
        row.costPaise = c.integerOr(10, 0);
        row.qty = c.integerOr(11, 0);
        return row;
    });
}

std::vector<WriteOff> ReportRepository::writeOffs(SqliteConnection& conn) {
    static const std::string sql = statement(kWriteOffLines);
    return readRows(conn, sql, kWriteOffReason, [](ReportColumns& c) {
        WriteOff row;
        row.batchId = c.requiredText(0);
        row.productId = c.textOrEmpty(1);
        row.name = c.textOrEmpty(2);
        row.category = c.textOrEmpty(3);
        row.unit = c.textOrEmpty(4);
        row.packSize = c.wholeOr(5, 1);
        row.batchNo = c.textOrEmpty(6);
        row.expiry = c.date(7);
        row.units = c.integerOr(8, 0);
        row.occurredAt = c.date(9);
        row.mrpPaise = c.integerOr(10, 0);
        row.costPaise = c.integerOr(11, 0);
        return row;
    });
}

QCoro::Task<std::vector<StockRow>> ReportRepository::stockAsOf(std::optional<QDateTime> day) const {
    const qint64 cutoff = cutoffMs(day);
    co_return co_await m_db.run(
        [cutoff](SqliteConnection& conn) { return ReportRepository::stockAsOf(conn, cutoff); });
}

QCoro::Task<std::vector<WriteOff>> ReportRepository::writeOffs() const {
    co_return co_await m_db.run([](SqliteConnection& conn) { return ReportRepository::writeOffs(conn); });
}
