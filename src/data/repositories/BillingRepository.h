#pragma once

#include "domain/SaleBatch.h"

#include <QCoroTask>
#include <QString>

#include <utility>
#include <vector>

class DatabaseHelper;
class SqliteConnection;

// Billing's view of the local stock: the batches of a product as offered for sale, and the
// server's stock figures written back after a bill was created, edited or cancelled. The static
// functions are the synchronous logic over a connection; the members run them on the database
// worker. A repository must outlive the tasks it hands out.
class BillingRepository {
public:
    // Batch id → the server's stock of the batch in units, applied in this order.
    using ServerStock = std::vector<std::pair<QString, qint64>>;

    explicit BillingRepository(DatabaseHelper& db);

    // Every live batch of a live product, by stored expiry (earliest first); empty and expired
    // batches included (Fefo::sellable filters them).
    QCoro::Task<std::vector<SaleBatch>> batchesOf(QString productId) const;

    // Sets server_qty_units of each listed batch, all in one transaction. Nothing else changes:
    // no movement, no outbox entry, no updated_at or version; unknown ids are skipped. An empty list
    // does no database work at all.
    QCoro::Task<> applyServerStock(ServerStock stock);

    [[nodiscard]] static std::vector<SaleBatch> batchesOf(SqliteConnection& conn, const QString& productId);
    static void applyServerStock(SqliteConnection& conn, const ServerStock& stock);

private:
    DatabaseHelper& m_db;
};
