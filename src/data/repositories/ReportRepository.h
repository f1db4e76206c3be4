#pragma once

#include "domain/reports/StockRow.h"
#include "domain/reports/WriteOff.h"

#include <QCoroTask>
#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DatabaseHelper;
class SqliteConnection;

// The lines of `parts` in order, as one list (for statements that share lines).
template <size_t... N>
constexpr std::array<std::string_view, (N + ...)>
joinedSqlLines(const std::array<std::string_view, N>&... parts) {
    std::array<std::string_view, (N + ...)> lines{};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), lines.begin() + at), at += N), ...);
    return lines;
}

// The reports' read-only queries over the local database: the stock of every live batch at the end
// of a day (or now), and every expiry write-off recorded so far. It never writes, keeps no state
// and is cheap to make; callers make one for each use (MedicineProvider::reports). A call already
// started does not need the repository any more, only the database helper.
//
// The static functions are the synchronous logic over a connection; the members run each as one
// job on the database worker. Values are read with the type SQLite stored: a batch id that is not
// text, a product id that is neither text nor NULL, a text where a number belongs (or a real where
// money or a quantity belongs) fails the whole read with SqliteError, and the caller gets no rows.
// Pack sizes and dates stored as reals are truncated toward zero.
//
// Each movement sum reads a covering index of the schema's opening indexes (Schema); without them
// the answers are the same, only slower.
class ReportRepository {
public:
    // A batch's row and its stock now: the server's figure plus the movements it has not counted.
    static constexpr std::array<std::string_view, 7> kStockColumnLines{
        "SELECT b.id AS batch_id, b.product_id AS product_id, p.name AS name,",
        "p.manufacturer AS brand, p.category AS category, b.batch_no AS batch_no,",
        "p.unit AS unit, p.pack_size AS pack_size, b.expiry_date AS expiry_date,",
        "b.mrp_paise AS mrp_paise, b.purchase_rate_paise AS cost_paise,",
        "b.server_qty_units",
        "+ IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m",
        "WHERE m.batch_id = b.id AND m.synced = 0), 0)",
    };
    static constexpr std::array<std::string_view, 2> kStockFromLines{
        "FROM batches b JOIN products p ON p.id = b.product_id",
        "WHERE b.is_deleted = 0 AND p.is_deleted = 0",
    };
    // Each statement is these lines joined by line breaks. The stock at a cutoff: the stock now less
    // the movements from the cutoff on.
    static constexpr std::array kStockAsOfLines = joinedSqlLines(
        kStockColumnLines,
        std::array<std::string_view, 2>{"- IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m",
                                        "WHERE m.batch_id = b.id AND m.occurred_at >= ?), 0) AS qty"},
        kStockFromLines);
    // The current stock: the same rows without the sum of the movements after a cutoff, which is
    // nothing when the cutoff is kNoCutoff.
    static constexpr std::array kStockNowLines =
        joinedSqlLines(kStockColumnLines, std::array<std::string_view, 1>{"AS qty"}, kStockFromLines);
    static constexpr std::array<std::string_view, 10> kWriteOffLines{
        "SELECT m.batch_id AS batch_id, m.product_id AS product_id, p.name AS name,",
        "p.category AS category, p.unit AS unit, p.pack_size AS pack_size,",
        "b.batch_no AS batch_no, b.expiry_date AS expiry_date,",
        "-m.delta_units AS units, m.occurred_at AS occurred_at,",
        "b.mrp_paise AS mrp_paise, b.purchase_rate_paise AS cost_paise",
        "FROM inv_movements m",
        "JOIN batches b ON b.id = m.batch_id",
        "JOIN products p ON p.id = b.product_id",
        "WHERE m.reason = ?",
        "ORDER BY m.occurred_at DESC",
    };
    // The movement reason of an expiry write-off.
    static constexpr std::string_view kWriteOffReason = "expiry_writeoff";
    // The cutoff of "now": later than every movement, so none is taken back.
    static constexpr qint64 kNoCutoff = qint64(1) << 62;

    explicit ReportRepository(DatabaseHelper& db);

    // One row per batch that is not deleted, of a product that is not deleted, in the database's
    // order (callers sort). With a day, `qty` is the stock at the end of that local day: the
    // server's figure plus the movements it has not accepted yet, minus every movement from the
    // next local midnight on. Without one, the current stock. MRP and purchase rate are always
    // today's.
    QCoro::Task<std::vector<StockRow>> stockAsOf(std::optional<QDateTime> day = std::nullopt) const;
    // Every "expiry_writeoff" movement whose batch and product rows exist (deleted ones included),
    // newest first.
    QCoro::Task<std::vector<WriteOff>> writeOffs() const;

    // Epoch milliseconds of the local midnight that starts the day after `day`; kNoCutoff for none.
    [[nodiscard]] static qint64 cutoffMs(const std::optional<QDateTime>& day);
    // The lines joined by line breaks.
    [[nodiscard]] static std::string statement(std::span<const std::string_view> lines);

    [[nodiscard]] static std::vector<StockRow> stockAsOf(SqliteConnection& conn, qint64 cutoff);
    [[nodiscard]] static std::vector<WriteOff> writeOffs(SqliteConnection& conn);

private:
    DatabaseHelper& m_db;
};
