/*
 * Reads the sellable batches of a product from the local store and writes the server's stock
 * figures back. Each job has a static function that does the SQL on a connection and a coroutine
 * member that runs it through DatabaseHelper::run. The lambdas capture their arguments by
 * reference; this holds because the coroutine keeps its parameters alive until the awaited run
 * finishes.
 */
#include "data/repositories/BillingRepository.h"

#include "core/Dates.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"

#include <limits>

namespace {

QString textOrEmpty(const SqliteStatement& st, int col) {
    return st.isNull(col) ? QString() : st.text(col);
}

qint64 integerOr(const SqliteStatement& st, int col, qint64 fallback) {
    return st.optInt64(col).value_or(fallback);
}

// A value outside int's range gives the fallback rather than a clamped or truncated int.
int intOr(const SqliteStatement& st, int col, int fallback) {
    const qint64 v = integerOr(st, col, fallback);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return fallback;
    return int(v);
}

} // namespace

BillingRepository::BillingRepository(DatabaseHelper& db)
    : m_db(db) {}

std::vector<SaleBatch> BillingRepository::batchesOf(SqliteConnection& conn, const QString& productId) {
    // qty is the server's last figure plus every unsynced movement of the batch: 100 units with
    // unsynced deltas of -3 and -2 gives 95. IFNULL turns the case with no unsynced movements into
    // 0.
    SqliteStatement& st = conn.cached(
        "SELECT b.id, b.product_id, p.name, p.unit, p.pack_size, p.hsn, p.gst_rate_bp, p.discount_bp, "
        "b.batch_no, b.expiry_date, b.mrp_paise, b.version, "
        "b.server_qty_units + IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m "
        "WHERE m.batch_id = b.id AND m.synced = 0), 0) AS qty "
        "FROM batches b JOIN products p ON p.id = b.product_id "
        "WHERE b.product_id = ? AND b.is_deleted = 0 AND p.is_deleted = 0 ORDER BY b.expiry_date");
    st.bindAll(productId);
    std::vector<SaleBatch> batches;
    while (st.step()) {
        SaleBatch b;
        b.id = st.text(0);
        b.productId = st.text(1);
        b.name = textOrEmpty(st, 2);
        b.unit = textOrEmpty(st, 3);
        b.packSize = intOr(st, 4, 1);
        b.hsn = textOrEmpty(st, 5);
        // gstRateBp stays unset when the column is NULL or outside int's range.
        if (const auto rate = st.optInt64(6);
            rate && *rate >= std::numeric_limits<int>::min() && *rate <= std::numeric_limits<int>::max())
            b.gstRateBp = int(*rate);
        b.discountBp = intOr(st, 7, 0);
        b.batchNo = textOrEmpty(st, 8);
        // A NULL expiry reads as epoch 0.
        b.expiry = localFromEpochMs(integerOr(st, 9, 0));
        b.mrpPaise = integerOr(st, 10, 0);
        b.version = integerOr(st, 11, 0);
        b.qty = integerOr(st, 12, 0);
        batches.push_back(std::move(b));
    }
    // The cached statement is reset so that the next call can bind and step it again.
    st.reset();
    return batches;
}

void BillingRepository::applyServerStock(SqliteConnection& conn, const ServerStock& stock) {
    // An empty list returns before any transaction is opened.
    if (stock.empty())
        return;
    // All the updates commit together at the end of the loop.
    SqliteTransaction tx(conn);
    for (const auto& [batchId, units] : stock)
        conn.execute("UPDATE batches SET server_qty_units = ? WHERE id = ?", units, batchId);
    tx.commit();
}

QCoro::Task<std::vector<SaleBatch>> BillingRepository::batchesOf(QString productId) const {
    co_return co_await m_db.run(
        [&productId](SqliteConnection& conn) { return BillingRepository::batchesOf(conn, productId); });
}

QCoro::Task<> BillingRepository::applyServerStock(ServerStock stock) {
    // Also checked here, so an empty list never reaches the database worker.
    if (stock.empty())
        co_return;
    co_await m_db.run([&stock](SqliteConnection& conn) { BillingRepository::applyServerStock(conn, stock); });
}
