#pragma once

#include "core/Clock.h"
#include "data/models/StockImportResult.h"
#include "data/models/StockImportRow.h"
#include "domain/Medicine.h"
#include "domain/StockMovement.h"
#include "domain/StockReason.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class DatabaseHelper;
class SqliteConnection;
class SqliteTransaction;

// The local stock store: batches joined with their products for reading, and every local stock
// change. Each change is one transaction over the product, batch, movement and outbox rows, so a
// change and its queued mutations commit or roll back together. Quantities are never stored: a
// batch holds the server's figure, and local changes are movements on top of it.
//
// Two faces. The static functions taking a SqliteConnection are the plain synchronous logic, for
// jobs that already run on the database worker and for tests. The members are the app's interface:
// each runs its static counterpart as one job on the database worker and resumes on the UI thread.
//
//     MedicineRepository repo(database, clock);
//     const std::vector<Medicine> stock = co_await repo.getAll();
//
// A repository must outlive the tasks it hands out. Name keys (product names, manufacturers, batch
// numbers) are compared in C++ with Unicode case folding, never with SQL's ASCII-only LOWER().
class MedicineRepository {
public:
    using Progress = std::function<void(int done, int total)>;

    MedicineRepository(DatabaseHelper& db, const Clock& clock);

    // Every live batch of a live product, by product name (ignoring ASCII case), then expiry.
    QCoro::Task<std::vector<Medicine>> getAll() const;
    // One batch, deleted or not.
    QCoro::Task<std::optional<Medicine>> getById(QString batchId) const;
    // Whether a live batch of a live product has the same name key and batch number (trimmed,
    // case ignored); unit and manufacturer play no part.
    QCoro::Task<bool> existsNameBatch(QString name, QString batchNo) const;
    // existsNameBatch for each (name, batch number) pair, all in one job; same positions as `pairs`.
    QCoro::Task<std::vector<bool>> existsNameBatches(std::vector<std::pair<QString, QString>> pairs) const;
    // Stores a new batch (medicine.id), joining the live product with the same name key, unit
    // (exact) and manufacturer (case and outer blanks ignored) or creating one; a quantity other
    // than 0 becomes an "opening" movement. medicine.productId is not consulted.
    QCoro::Task<> insert(Medicine medicine);
    // Stores each medicine as insert does, in order, all in one transaction: a failure stores none.
    QCoro::Task<> insertAll(QList<Medicine> medicines);
    // Writes the changed product and batch columns of an existing batch, a movement for a changed
    // quantity, and, when num/den is not 1/1, rescales the other live batches of the product
    // (q × num / den, toward zero). A missing batch writes nothing. den must not be 0.
    QCoro::Task<> update(Medicine medicine, int den = 1, int num = 1);
    // Marks a live batch deleted, and its product when no live batch is left.
    QCoro::Task<> softDelete(QString batchId);
    // Undoes softDelete: in place while every delete queued for the batch (and for its product,
    // when that is deleted) is unsent, otherwise by storing the batch's data again as a new batch.
    QCoro::Task<> restore(QString batchId);
    // Adds `delta` units (a decrease never takes the stock below 0, nor lowers stock that is already
    // 0 or less); answers the batch after the change, none when it does not exist.
    QCoro::Task<std::optional<Medicine>> adjustQuantity(QString batchId, int delta, StockReason reason);
    // Every movement of the batch, newest first.
    QCoro::Task<std::vector<StockMovement>> movementsFor(QString batchId) const;
    // Every live product's id under its productKey (name key, unit, manufacturer), with or without
    // live batches; of products sharing a key, the first made, the one insert would join.
    QCoro::Task<std::unordered_map<QString, QString>> liveProducts() const;
    // Stores planned import rows in one transaction. `onProgress` (rows done, rows in all) is called
    // on the UI thread as the work advances and once more with (n, n) after the commit; the outbox
    // hook fires once after the commit. Any failing write rolls back the whole import.
    QCoro::Task<StockImportResult> importStock(std::vector<StockImportRow> rows, Progress onProgress);
    // Writes off the whole remaining stock of a live batch whose expiry day is before today, as an
    // "expiry_writeoff" movement; answers the units written off (0 when nothing was written).
    QCoro::Task<qint64> writeOffExpired(QString batchId);

    // The synchronous logic over an open connection (on the database worker).
    [[nodiscard]] static std::vector<Medicine> getAll(SqliteConnection& conn);
    // The same rows as the QList the stock view holds.
    [[nodiscard]] static QList<Medicine> getAllList(SqliteConnection& conn);
    [[nodiscard]] static std::optional<Medicine> getById(SqliteConnection& conn, const QString& batchId);
    [[nodiscard]] static bool existsNameBatch(SqliteConnection& conn, const QString& name,
                                              const QString& batchNo);
    [[nodiscard]] static std::vector<bool>
    existsNameBatches(SqliteConnection& conn, const std::vector<std::pair<QString, QString>>& pairs);
    static void insert(SqliteConnection& conn, const Medicine& medicine, const Clock& clock);
    static void insertAll(SqliteConnection& conn, const QList<Medicine>& medicines, const Clock& clock);
    static void update(SqliteConnection& conn, const Medicine& medicine, int den, int num,
                       const Clock& clock);
    static void softDelete(SqliteConnection& conn, const QString& batchId, const Clock& clock);
    static void restore(SqliteConnection& conn, const QString& batchId, const Clock& clock);
    static std::optional<Medicine> adjustQuantity(SqliteConnection& conn, const QString& batchId, int delta,
                                                  StockReason reason, const Clock& clock);
    [[nodiscard]] static std::vector<StockMovement> movementsFor(SqliteConnection& conn,
                                                                 const QString& batchId);
    [[nodiscard]] static std::unordered_map<QString, QString> liveProducts(SqliteConnection& conn);
    // `onProgress` is called on the calling thread; may be empty.
    static StockImportResult importStock(SqliteConnection& conn, const std::vector<StockImportRow>& rows,
                                         const Progress& onProgress, const Clock& clock);
    static qint64 writeOffExpired(SqliteConnection& conn, const QString& batchId, const Clock& clock);

    // The batch date text: the local calendar date of epoch milliseconds as "yyyy-MM-dd"; none
    // gives none. Also used by the sync engine when it queues all local data.
    [[nodiscard]] static std::optional<QString> ymd(std::optional<qint64> epochMs);

    // The batch query's SELECT ... FROM ... JOIN followed by `tail` (its WHERE and ORDER BY); its
    // columns are those BatchRowReader reads, in its order.
    [[nodiscard]] static std::string batchQuery(std::string_view tail);

    // The stored reason word of a quantity change: "sale" for sell, "adjust" for adjust, and for
    // add and restock "purchase" when the delta is positive, "adjust" otherwise.
    [[nodiscard]] static QString reasonWord(StockReason reason, qint64 delta);

private:
    // insert's writes inside a transaction the caller commits.
    static void insertIn(SqliteTransaction& tx, const Medicine& medicine, const Clock& clock);

    DatabaseHelper& m_db;
    const Clock& m_clock;
};
