// The bulk import and the expiry write-off of MedicineRepository.
#include "data/repositories/MedicineRepository.h"

#include "core/Dates.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "data/repositories/Outbox.h"
#include "data/repositories/StockRows.h"
#include "domain/ProductKey.h"

#include <QMetaObject>
#include <QObject>

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// At most this many ids go into one "IN (...)" look-up, well under SQLite's bound-value limit.
constexpr qsizetype kLookupChunk = 500;
// Progress is reported whenever this many writes have been made since the last report.
constexpr int kWritesPerProgress = 400;

std::vector<QString> distinctIds(const std::vector<StockImportRow>& rows,
                                 const std::optional<QString> StockImportRow::*field) {
    std::vector<QString> ids;
    std::unordered_set<QString> seen;
    for (const StockImportRow& row : rows) {
        const std::optional<QString>& id = row.*field;
        if (id && seen.insert(*id).second)
            ids.push_back(*id);
    }
    return ids;
}

// Runs `selectPrefix` + "?, ?, ...)" over the ids in chunks and hands every answer row to `take`.
template <class Take>
void lookUpInChunks(SqliteConnection& conn, std::string_view selectPrefix, const std::vector<QString>& ids,
                    Take take) {
    for (size_t start = 0; start < ids.size(); start += kLookupChunk) {
        const size_t count = std::min<size_t>(kLookupChunk, ids.size() - start);
        std::string sql(selectPrefix);
        for (size_t i = 0; i < count; ++i)
            sql += i == 0 ? "?" : ", ?";
        sql += ")";
        SqliteStatement st = conn.prepare(sql);
        for (size_t i = 0; i < count; ++i)
            st.bind(int(i) + 1, ids[start + i]);
        while (st.step())
            take(st);
    }
}

// Ids are random, so each new row lands on its own page of every id index (the outbox's mutation
// ids, the movements', the products', the batches' product ids). Once those pages outgrow SQLite's
// page cache (2 MiB unless set), every insert reads a page back and, inside the one transaction,
// spills dirty pages to the file, syncing the journal each time: an import of four times the rows
// took six and a half times as long. For the import the cache holds every page it writes (a row
// adds about 1.1 KiB to the file); the cache size before it is set again afterwards, which gives
// the pages back.
class ImportPageCache {
public:
    ImportPageCache(SqliteConnection& conn, size_t rows)
        : m_conn(conn) {
        const SqliteValue before = conn.scalar("PRAGMA cache_size");
        const qint64* size = std::get_if<qint64>(&before);
        if (!size)
            return;
        constexpr qint64 kKibPerRow = 2;
        const qint64 wanted = -qint64(rows) * kKibPerRow;
        // A negative size is KiB, a positive one pages of the file's page size.
        const qint64 pageSize = std::get<qint64>(conn.scalar("PRAGMA page_size"));
        const qint64 beforeKib = *size < 0 ? -*size : *size * pageSize / 1024;
        if (-wanted <= beforeKib)
            return;
        m_before = *size;
        conn.exec("PRAGMA cache_size = " + std::to_string(wanted));
    }
    ~ImportPageCache() {
        if (m_before) {
            try {
                m_conn.exec("PRAGMA cache_size = " + std::to_string(*m_before));
            } catch (...) { // the setting is lost with the connection at worst
            }
        }
    }
    ImportPageCache(const ImportPageCache&) = delete;
    ImportPageCache& operator=(const ImportPageCache&) = delete;

private:
    SqliteConnection& m_conn;
    std::optional<qint64> m_before;
};

} // namespace

std::unordered_map<QString, QString> MedicineRepository::liveProducts(SqliteConnection& conn) {
    std::unordered_map<QString, QString> products;
    SqliteStatement st = conn.prepare("SELECT id, name_norm, IFNULL(unit, ''), IFNULL(manufacturer, '') "
                                      "FROM products WHERE is_deleted = 0 ORDER BY rowid");
    while (st.step())
        products.try_emplace(productKey(st.text(1), st.text(2), st.text(3)), st.text(0));
    return products;
}

StockImportResult MedicineRepository::importStock(SqliteConnection& conn,
                                                  const std::vector<StockImportRow>& rows,
                                                  const Progress& onProgress, const Clock& clock) {
    const int total = int(rows.size());
    // One time for every outbox row of the import: the clock is read once, not once per row.
    const qint64 queuedAt = epochMs(clock.now());
    StockImportResult result;
    {
        const ImportPageCache pageCache(conn, rows.size());
        SqliteTransaction tx(conn);

        std::unordered_set<QString> liveProducts;
        lookUpInChunks(conn, "SELECT id FROM products WHERE is_deleted = 0 AND id IN (",
                       distinctIds(rows, &StockImportRow::productId),
                       [&](const SqliteStatement& st) { liveProducts.insert(st.text(0)); });

        std::unordered_map<QString, QString> liveBatches; // batch id → product id
        lookUpInChunks(conn,
                       "SELECT b.id AS id, b.product_id AS product_id FROM batches b JOIN products p "
                       "ON p.id = b.product_id WHERE b.is_deleted = 0 AND p.is_deleted = 0 AND b.id IN (",
                       distinctIds(rows, &StockImportRow::existingBatchId),
                       [&](const SqliteStatement& st) { liveBatches.emplace(st.text(0), st.text(1)); });

        std::unordered_map<QString, QString> createdProducts; // productKey → product id
        // The rows of one import mostly share their time and many their dates: each converted once.
        StockRows::DateMemo dates;
        QDateTime lastCreatedAt;
        qint64 t = 0;
        std::optional<QDateTime> lastMovedAt;
        qint64 movedMs = 0;
        QString occurredAt;
        int writes = 0;
        int done = 0;
        for (const StockImportRow& row : rows) {
            const Medicine& m = row.medicine;
            const bool newCreatedAt =
                !lastCreatedAt.isValid() || m.createdAt != lastCreatedAt || !m.createdAt.isValid();
            if (newCreatedAt) {
                lastCreatedAt = m.createdAt;
                t = dates.epochMs(m.createdAt);
            }
            if (row.movedAt != lastMovedAt || (!row.movedAt && newCreatedAt)) {
                lastMovedAt = row.movedAt;
                movedMs = row.movedAt ? dates.epochMs(*row.movedAt) : t;
                occurredAt = StockRows::isoUtc(movedMs);
            }
            const auto restocked =
                row.existingBatchId ? liveBatches.find(*row.existingBatchId) : liveBatches.end();

            if (restocked != liveBatches.end()) {
                if (m.quantity > 0) {
                    StockRows::writeMovementBulk(tx, restocked->first, restocked->second, m.quantity,
                                                 QStringLiteral("purchase"), movedMs, occurredAt, queuedAt);
                    ++result.batchesRestocked;
                    result.unitsAdded += m.quantity;
                    writes += 2;
                }
            } else {
                QString productId;
                if (row.productId && liveProducts.contains(*row.productId))
                    productId = *row.productId;
                else if (const auto it = createdProducts.find(row.productKey); it != createdProducts.end())
                    productId = it->second;
                if (productId.isEmpty()) {
                    productId = StockRows::newId();
                    createdProducts.emplace(row.productKey, productId);
                    const StockRows::ProductValues product = StockRows::productValues(m);
                    StockRows::insertProduct(conn, productId, product, normName(m.name), t);
                    Outbox::queueNewText(tx, StockRows::productOutboxText(product), productId,
                                         QStringLiteral("products"), queuedAt);
                    ++result.productsCreated;
                    writes += 2;
                }
                const StockRows::BatchValues batch = StockRows::batchValues(m, dates);
                StockRows::insertBatch(conn, m.id, productId, batch, t);
                Outbox::queueNewText(tx, StockRows::newBatchOutboxText(productId, batch, dates), m.id,
                                     QStringLiteral("batches"), queuedAt);
                ++result.batchesCreated;
                if (m.quantity != 0) {
                    StockRows::writeMovementBulk(tx, m.id, productId, m.quantity, QStringLiteral("opening"),
                                                 movedMs, occurredAt, queuedAt);
                    result.unitsAdded += m.quantity;
                    writes += 4;
                } else {
                    writes += 2;
                }
            }

            ++done;
            if (writes >= kWritesPerProgress) {
                writes = 0;
                if (onProgress)
                    onProgress(done, total);
            }
        }
        tx.commit();
    }
    Outbox::notifyQueued(conn);
    if (onProgress)
        onProgress(total, total);
    return result;
}

qint64 MedicineRepository::writeOffExpired(SqliteConnection& conn, const QString& batchId,
                                           const Clock& clock) {
    const QDateTime now = clock.now();
    const QDateTime today = dateOnly(now);
    SqliteTransaction tx(conn);
    const std::optional<Json> batchRow = StockRows::readRow(conn, "batches", batchId);
    if (!batchRow || StockRows::integer(*batchRow, "is_deleted") == 1)
        return 0;
    if (dateOnly(localFromEpochMs(StockRows::integer(*batchRow, "expiry_date"))) >= today)
        return 0;
    const qint64 q = StockRows::quantityOf(conn, batchId);
    if (q <= 0)
        return 0;
    StockRows::writeMovement(tx, batchId, StockRows::text(*batchRow, "product_id"), -q,
                             QStringLiteral("expiry_writeoff"), epochMs(now), clock);
    tx.commit();
    return q;
}

QCoro::Task<StockImportResult> MedicineRepository::importStock(std::vector<StockImportRow> rows,
                                                               Progress onProgress) {
    // The job runs on the database worker; its progress calls are handed to this (the UI) thread.
    // They are queued ahead of this coroutine's resumption, so all of them arrive before the answer,
    // and the context dies with this frame, so none can arrive after it.
    QObject context;
    Progress relay;
    if (onProgress) {
        relay = [&context, onProgress](int done, int total) {
            QMetaObject::invokeMethod(
                &context, [onProgress, done, total] { onProgress(done, total); }, Qt::QueuedConnection);
        };
    }
    co_return co_await m_db.run(
        [&](SqliteConnection& conn) { return MedicineRepository::importStock(conn, rows, relay, m_clock); });
}

QCoro::Task<std::unordered_map<QString, QString>> MedicineRepository::liveProducts() const {
    co_return co_await m_db.run(
        [](SqliteConnection& conn) { return MedicineRepository::liveProducts(conn); });
}

QCoro::Task<qint64> MedicineRepository::writeOffExpired(QString batchId) {
    co_return co_await m_db.run(
        [&](SqliteConnection& conn) { return MedicineRepository::writeOffExpired(conn, batchId, m_clock); });
}
