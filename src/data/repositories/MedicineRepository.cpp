/*
 * Reads and writes medicine batches and the products they belong to in SQLite, keeping the local
 * rows and the sync outbox in step. A batch's quantity is its server quantity plus the deltas of
 * its unsynced movements, so every stock change is written as a movement rather than into the
 * batch row. Each write runs in one SqliteTransaction that changes the rows and queues matching
 * Outbox entries, and commits only when all of them are done. The coroutine overloads at the end
 * run the connection-taking versions on the database worker through m_db.run and hand back their
 * result.
 */
#include "data/repositories/MedicineRepository.h"

#include "core/Dates.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "data/repositories/BatchRowReader.h"
#include "data/repositories/Outbox.h"
#include "data/repositories/StockRows.h"
#include "domain/ProductKey.h"

#include <QDebug>

#include <QtNumeric>

#include <stdexcept>
#include <string>

namespace {

// Table names passed to Outbox, so each queued change says which table it belongs to.
const QString kProducts = QStringLiteral("products");
const QString kBatches = QStringLiteral("batches");

// The batch query; its aliases are the keys of Medicine::fromMap, its order BatchRowReader's.
constexpr std::string_view kBatchSelect =
    "SELECT b.id AS id, b.product_id AS product_id, p.name AS name, p.manufacturer AS brand, "
    "p.category AS category, b.batch_no AS batch_no, p.barcode AS barcode, p.hsn AS hsn, "
    "p.gst_rate_bp AS gst_rate_bp, "
    "b.server_qty_units + IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m "
    "WHERE m.batch_id = b.id AND m.synced = 0), 0) AS quantity, "
    "p.unit AS unit, p.pack_size AS pack_size, p.low_stock_threshold_units AS low_stock_threshold, "
    "b.purchase_rate_paise / 100.0 AS purchase_price, b.mrp_paise / 100.0 AS selling_price, "
    "b.mfg_date AS mfg_date, b.expiry_date AS expiry_date, p.notes AS notes, "
    "b.created_at AS created_at, b.updated_at AS updated_at, "
    "(b.is_deleted OR p.is_deleted) AS is_deleted "
    "FROM batches b JOIN products p ON p.id = b.product_id ";

// The one comparison rule for manufacturers and batch numbers, the same on stored and typed text.
QString matchKey(const QString& text) {
    // Surrounding spaces and letter case are ignored, so " ABC-12 " typed and "abc-12" stored are
    // the same key.
    return text.trimmed().toLower();
}

// Reads every row of `st` into `into` (a std::vector or a QList of Medicine), in place: a batch is
// never copied or moved on its way into the list.
template <typename List> void readMedicines(SqliteStatement& st, List& into) {
    BatchRowReader reader;
    while (st.step()) {
        // The Medicine is built in place at the end of the list; when the row cannot be read it is
        // popped again, so only readable batches remain and the warning names the row by its id
        // alone.
        if (!reader.readInto(st, into.emplace_back())) {
            into.pop_back();
            qWarning().noquote() << "[MedicineRepository] skipped an unreadable batch row"
                                 << QString::fromStdString(
                                        StockRows::rowObject(st).value("id", Json()).dump());
        }
    }
}

// With expected left at 0 nothing is reserved, which suits single-row reads such as getById.
std::vector<Medicine> readMedicines(SqliteStatement& st, size_t expected = 0) {
    std::vector<Medicine> result;
    result.reserve(expected);
    readMedicines(st, result);
    return result;
}

// Live means neither the batch nor its product is deleted; names sort case-insensitively, and
// within a name the earliest expiry comes first.
constexpr std::string_view kLiveByName = "WHERE b.is_deleted = 0 AND p.is_deleted = 0 "
                                         "ORDER BY p.name COLLATE NOCASE ASC, b.expiry_date ASC";

// An UPDATE of the given columns plus `extra` ones of a row by id; column names come from the
// fixed column lists of StockRows, never from input.
void updateRow(SqliteConnection& conn, std::string_view table, const Json& changes, const Json& extra,
               const QString& id) {
    // Columns of `changes` come first, then those of `extra`: changes {mrp_paise} and extra
    // {updated_at} give "UPDATE batches SET mrp_paise = ?, updated_at = ? WHERE id = ?".
    std::string sql = "UPDATE " + std::string(table) + " SET ";
    bool first = true;
    for (const Json* part : {&changes, &extra}) {
        for (const auto& item : part->items()) {
            sql += (first ? "" : ", ") + item.key() + " = ?";
            first = false;
        }
    }
    sql += " WHERE id = ?";
    SqliteStatement st = conn.prepare(sql);
    // Values are bound by walking the same two objects in the same order as the SQL was built, so
    // placeholder n gets the value of column n.
    int pos = 0;
    for (const Json* part : {&changes, &extra}) {
        for (const auto& item : part->items())
            StockRows::bindJson(st, ++pos, item.value());
    }
    // The id fills the final placeholder, the one in the WHERE clause.
    st.bind(++pos, id);
    st.run();
}

// The pending deletes queued for one row, and whether every one of them is still unsent; false
// when there is none (its delete was already accepted and settled, or came from the server).
struct QueuedDeletes {
    std::vector<qint64> seqs;
    bool allUnsent = false;
};

QueuedDeletes queuedDeletes(SqliteConnection& conn, const QString& table, const QString& rowId) {
    QueuedDeletes found;
    // Starts true and is cleared by any delete that is no longer pending or already has a result.
    found.allUnsent = true;
    SqliteStatement& st = conn.cached("SELECT seq, status, result FROM outbox "
                                      "WHERE op = 'delete' AND table_name = ? AND row_id = ? ORDER BY seq");
    st.bindAll(table, rowId);
    while (st.step()) {
        found.seqs.push_back(st.int64(0));
        if (st.text(1) != QLatin1String("pending") || !st.isNull(2))
            found.allUnsent = false;
    }
    // The statement is cached and shared, so it is reset before the next caller binds it again.
    st.reset();
    // No queued delete means there is nothing to withdraw, so restore must not un-delete in place.
    if (found.seqs.empty())
        found.allUnsent = false;
    return found;
}

} // namespace

MedicineRepository::MedicineRepository(DatabaseHelper& db, const Clock& clock)
    : m_db(db)
    , m_clock(clock) {}

std::optional<QString> MedicineRepository::ymd(std::optional<qint64> epochMs) {
    if (!epochMs)
        return std::nullopt;
    return StockRows::ymd(*epochMs);
}

std::string MedicineRepository::batchQuery(std::string_view tail) {
    return std::string(kBatchSelect) + std::string(tail);
}

// Maps a reason and the signed change to the movement's reason word; add and restock count as a
// purchase only when stock goes up, so a restock of -3 is recorded as "adjust".
QString MedicineRepository::reasonWord(StockReason reason, qint64 delta) {
    switch (reason) {
    case StockReason::sell:
        return QStringLiteral("sale");
    case StockReason::adjust:
        return QStringLiteral("adjust");
    case StockReason::add:
    case StockReason::restock:
        return delta > 0 ? QStringLiteral("purchase") : QStringLiteral("adjust");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("adjust");
}

std::vector<Medicine> MedicineRepository::getAll(SqliteConnection& conn) {
    // The count first, so the list is allocated once rather than grown and moved as it fills.
    const SqliteValue count =
        conn.scalar("SELECT COUNT(*) FROM batches b JOIN products p ON p.id = b.product_id "
                    "WHERE b.is_deleted = 0 AND p.is_deleted = 0");
    // If the count is not an integer, nothing is reserved and the vector simply grows.
    const qint64* expected = std::get_if<qint64>(&count);
    SqliteStatement& st = conn.cached(batchQuery(kLiveByName));
    std::vector<Medicine> result = readMedicines(st, expected ? size_t(*expected) : 0);
    st.reset();
    return result;
}

QList<Medicine> MedicineRepository::getAllList(SqliteConnection& conn) {
    // No count first (it costs a join scan of its own): a QList of a relocatable type grows by
    // realloc, which moves no batch, and the spare capacity of a large block is never touched.
    QList<Medicine> result;
    SqliteStatement& st = conn.cached(batchQuery(kLiveByName));
    readMedicines(st, result);
    st.reset();
    return result;
}

std::optional<Medicine> MedicineRepository::getById(SqliteConnection& conn, const QString& batchId) {
    // No is_deleted filter here, so a deleted batch is still found, with isDeleted set; restore
    // depends on this.
    SqliteStatement& st = conn.cached(batchQuery("WHERE b.id = ? LIMIT 1"));
    st.bindAll(batchId);
    std::vector<Medicine> found = readMedicines(st);
    st.reset();
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

bool MedicineRepository::existsNameBatch(SqliteConnection& conn, const QString& name,
                                         const QString& batchNo) {
    // All live batches of the normalized name are compared in C++ with matchKey, so stored and
    // typed batch numbers follow one rule; a NULL batch number counts as empty text.
    SqliteStatement& st =
        conn.cached("SELECT b.batch_no FROM batches b JOIN products p ON p.id = b.product_id "
                    "WHERE b.is_deleted = 0 AND p.is_deleted = 0 AND p.name_norm = ?");
    st.bindAll(normName(name));
    const QString wanted = matchKey(batchNo);
    bool found = false;
    // Stops stepping at the first match.
    while (!found && st.step())
        found = matchKey(st.isNull(0) ? QString() : st.text(0)) == wanted;
    st.reset();
    return found;
}

std::vector<bool>
MedicineRepository::existsNameBatches(SqliteConnection& conn,
                                      const std::vector<std::pair<QString, QString>>& pairs) {
    std::vector<bool> found;
    found.reserve(pairs.size());
    // One query per pair, each reusing the same cached statement.
    for (const auto& [name, batchNo] : pairs)
        found.push_back(existsNameBatch(conn, name, batchNo));
    return found;
}

void MedicineRepository::insertIn(SqliteTransaction& tx, const Medicine& medicine, const Clock& clock) {
    SqliteConnection& conn = tx.connection();
    const qint64 stamp = epochMs(medicine.createdAt);
    const Json product = StockRows::productColumns(medicine);
    const QString nameNorm = normName(medicine.name);
    const QString unit = medicine.unit;
    const QString brandKey = matchKey(medicine.brand);

    QString productId;
    {
        // An existing live product is reused when its normalized name and unit match exactly (a
        // NULL unit equals '') and its manufacturer matches by matchKey; among several, the oldest
        // row wins.
        SqliteStatement& find = conn.cached("SELECT id, manufacturer FROM products WHERE is_deleted = 0 "
                                            "AND name_norm = ? AND IFNULL(unit, '') = ? ORDER BY rowid");
        find.bindAll(nameNorm, unit);
        while (productId.isEmpty() && find.step()) {
            if (matchKey(find.isNull(1) ? QString() : find.text(1)) == brandKey)
                productId = find.text(0);
        }
        find.reset();
    }
    if (productId.isEmpty()) {
        // No match: a new product is inserted and queued as an upsert with version 0, the same
        // version the new batch gets below.
        productId = StockRows::newId();
        StockRows::insertProduct(conn, productId, StockRows::productValues(medicine), nameNorm, stamp);
        Outbox::upsert(tx, product, productId, 0, kProducts, clock);
    }

    const Json batch = StockRows::batchColumns(medicine);
    StockRows::insertBatch(conn, medicine.id, productId, StockRows::batchValues(medicine), stamp);
    Outbox::upsert(tx, StockRows::newBatchOutboxData(productId, batch), medicine.id, 0, kBatches, clock);

    // A zero quantity writes no movement; the opening movement is stamped with the clock's time,
    // while the rows carry the medicine's createdAt.
    if (medicine.quantity != 0)
        StockRows::writeMovement(tx, medicine.id, productId, medicine.quantity, QStringLiteral("opening"),
                                 epochMs(clock.now()), clock);
}

void MedicineRepository::insert(SqliteConnection& conn, const Medicine& medicine, const Clock& clock) {
    SqliteTransaction tx(conn);
    insertIn(tx, medicine, clock);
    tx.commit();
}

void MedicineRepository::insertAll(SqliteConnection& conn, const QList<Medicine>& medicines,
                                   const Clock& clock) {
    // Every medicine goes into one transaction, committed only after the last one is inserted.
    SqliteTransaction tx(conn);
    for (const Medicine& medicine : medicines)
        insertIn(tx, medicine, clock);
    tx.commit();
}

void MedicineRepository::update(SqliteConnection& conn, const Medicine& medicine, int den, int num,
                                const Clock& clock) {
    // Checked before anything is written, because every other batch's quantity is divided by den
    // further down.
    if (den == 0)
        throw std::invalid_argument("update: the rescale denominator must not be 0");

    SqliteTransaction tx(conn);
    const std::optional<Json> batchRow = StockRows::readRow(conn, "batches", medicine.id);
    // An unknown batch id returns without committing and without writing anything.
    if (!batchRow)
        return;
    const QString productId = StockRows::text(*batchRow, "product_id");
    const std::optional<Json> productRow = StockRows::readRow(conn, "products", productId);
    const qint64 now = epochMs(clock.now());

    // Product changes are skipped when the batch's product row cannot be read.
    if (productRow) {
        const Json changes = StockRows::changeList(StockRows::productColumns(medicine), *productRow);
        if (!changes.empty()) {
            // name_norm and updated_at go only into the UPDATE, not into the outbox change set.
            const Json extra{{"name_norm", normName(medicine.name).toStdString()}, {"updated_at", now}};
            updateRow(conn, "products", changes, extra, productId);
            Outbox::upsert(tx, changes, productId, StockRows::integer(*productRow, "version"), kProducts,
                           clock);
        }
    }

    const Json batchChanges = StockRows::changeList(StockRows::batchColumns(medicine), *batchRow);
    if (!batchChanges.empty()) {
        updateRow(conn, "batches", batchChanges, Json{{"updated_at", now}}, medicine.id);
        Outbox::upsert(tx, StockRows::batchOutboxForm(batchChanges), medicine.id,
                       StockRows::integer(*batchRow, "version"), kBatches, clock);
    }

    // The wanted quantity is reached by an "adjust" movement of the difference: 10 on hand and 7
    // wanted writes -3.
    const qint64 quantity = StockRows::quantityOf(conn, medicine.id);
    if (medicine.quantity != quantity)
        StockRows::writeMovement(tx, medicine.id, productId, medicine.quantity - quantity,
                                 QStringLiteral("adjust"), now, clock);

    // Rescales every other live batch of the product to q * num / den: with q = 10, num = 1, den =
    // 3 it becomes 3 and a movement of -7 is written; with q = -5, num = 1, den = 2 it becomes -2.
    if (num != 1 || den != 1) {
        std::vector<QString> others;
        {
            // The ids are all gathered and the cached statement reset before any movement is
            // written.
            SqliteStatement& st = conn.cached(
                "SELECT id FROM batches WHERE product_id = ? AND id != ? AND is_deleted = 0 ORDER BY rowid");
            st.bindAll(productId, medicine.id);
            while (st.step())
                others.push_back(st.text(0));
            st.reset();
        }
        for (const QString& other : others) {
            const qint64 q = StockRows::quantityOf(conn, other);
            qint64 scaled = 0;
            // The product q * num is checked for overflow before dividing; if it does not fit, the
            // exception leaves the transaction uncommitted.
            if (qMulOverflow(q, qint64(num), &scaled))
                throw std::overflow_error("update: the rescaled quantity does not fit");
            scaled /= den; // C++ division truncates toward zero
            if (scaled != q)
                StockRows::writeMovement(tx, other, productId, scaled - q, QStringLiteral("adjust"), now,
                                         clock);
        }
    }
    tx.commit();
}

void MedicineRepository::softDelete(SqliteConnection& conn, const QString& batchId, const Clock& clock) {
    SqliteTransaction tx(conn);
    const std::optional<Json> batchRow = StockRows::readRow(conn, "batches", batchId);
    // Deleting a deleted batch again would queue a second delete, which restore could not take
    // back in full once the first has been sent.
    if (!batchRow || StockRows::integer(*batchRow, "is_deleted") == 1)
        return;
    const qint64 now = epochMs(clock.now());
    const QString productId = StockRows::text(*batchRow, "product_id");

    // The batch is soft-deleted and queued as an outbox delete at its current version.
    conn.execute("UPDATE batches SET is_deleted = 1, updated_at = ? WHERE id = ?", now, batchId);
    Outbox::remove(tx, batchId, StockRows::integer(*batchRow, "version"), kBatches, clock);

    const SqliteValue live =
        conn.scalar("SELECT COUNT(*) FROM batches WHERE product_id = ? AND is_deleted = 0", productId);
    // When this was the product's last live batch, the product is soft-deleted and queued for
    // deletion too, with version 0 if its row cannot be read.
    if (std::get<qint64>(live) == 0) {
        const std::optional<Json> productRow = StockRows::readRow(conn, "products", productId);
        conn.execute("UPDATE products SET is_deleted = 1, updated_at = ? WHERE id = ?", now, productId);
        Outbox::remove(tx, productId, productRow ? StockRows::integer(*productRow, "version") : 0, kProducts,
                       clock);
    }
    tx.commit();
}

void MedicineRepository::restore(SqliteConnection& conn, const QString& batchId, const Clock& clock) {
    bool recreate = false;
    {
        SqliteTransaction tx(conn);
        const std::optional<Json> batchRow = StockRows::readRow(conn, "batches", batchId);
        if (!batchRow)
            return;
        const QString productId = StockRows::text(*batchRow, "product_id");
        const std::optional<Json> productRow = StockRows::readRow(conn, "products", productId);
        const bool batchDeleted = StockRows::integer(*batchRow, "is_deleted") == 1;
        // A missing product row counts as not deleted.
        const bool productDeleted = productRow && StockRows::integer(*productRow, "is_deleted") == 1;
        if (!batchDeleted && !productDeleted)
            return;

        // Withdrawing only some of the deletes would leave the others to reach the server and undo
        // the restore at the next sync, so un-delete in place only when all of them can be withdrawn.
        std::vector<qint64> withdraw;
        // Set to false as soon as any collected delete has already left the pending state, or has
        // a result.
        bool inPlace = true;
        const auto collect = [&](const QString& table, const QString& rowId) {
            const QueuedDeletes deletes = queuedDeletes(conn, table, rowId);
            inPlace = inPlace && deletes.allUnsent;
            withdraw.insert(withdraw.end(), deletes.seqs.begin(), deletes.seqs.end());
        };
        if (batchDeleted)
            collect(kBatches, batchId);
        if (productDeleted)
            collect(kProducts, productId);

        if (!inPlace) {
            recreate = true;
        } else {
            // All queued deletes are withdrawn, then both rows are un-deleted, even when only one
            // of them was deleted.
            for (qint64 seq : withdraw)
                conn.execute("DELETE FROM outbox WHERE seq = ?", seq);
            const qint64 now = epochMs(clock.now());
            conn.execute("UPDATE batches SET is_deleted = 0, updated_at = ? WHERE id = ?", now, batchId);
            conn.execute("UPDATE products SET is_deleted = 0, updated_at = ? WHERE id = ?", now, productId);
            tx.commit();
        }
    }
    // The recreate path runs after the transaction block has closed without committing, since
    // nothing was written on that path.
    if (!recreate)
        return;

    const std::optional<Medicine> old = getById(conn, batchId);
    // The batch is read again, deleted rows included, and nothing is done unless it is still
    // deleted.
    if (!old || !old->isDeleted)
        return;
    const QDateTime now = clock.now();
    // The copy gets a new id, no product id and fresh timestamps, so insert either matches a live
    // product by name, unit and brand or creates one, and writes its quantity as an opening
    // movement.
    Medicine copy = *old;
    copy.id = StockRows::newId();
    copy.productId.clear();
    copy.createdAt = now;
    copy.updatedAt = now;
    copy.isDeleted = false;
    insert(conn, copy, clock);
}

std::optional<Medicine> MedicineRepository::adjustQuantity(SqliteConnection& conn, const QString& batchId,
                                                           int delta, StockReason reason,
                                                           const Clock& clock) {
    {
        SqliteTransaction tx(conn);
        const std::optional<Json> batchRow = StockRows::readRow(conn, "batches", batchId);
        if (!batchRow)
            return std::nullopt;
        const qint64 q = StockRows::quantityOf(conn, batchId);
        // Increases pass through unchanged. A decrease is cut to what is on hand: q = 5 and delta
        // = -8 apply -5, while q = -2 and delta = -3 apply max(-3, 0) = 0.
        qint64 applied = delta;
        // A decrease is only ever shortened, to what is on hand: with stock already at or below 0,
        // "-q" would turn a sale into an increase.
        if (applied < 0)
            applied = std::max(applied, -std::max<qint64>(q, 0));
        // When nothing is applied, the transaction ends uncommitted, but the batch is still
        // returned below.
        if (applied != 0) {
            StockRows::writeMovement(tx, batchId, StockRows::text(*batchRow, "product_id"), applied,
                                     reasonWord(reason, applied), epochMs(clock.now()), clock);
            tx.commit();
        }
    }
    // The batch is read after the transaction block so the result shows the committed quantity; it
    // is nullopt only for an unknown id.
    return getById(conn, batchId);
}

std::vector<StockMovement> MedicineRepository::movementsFor(SqliteConnection& conn, const QString& batchId) {
    // Newest first; movements with the same occurred_at come out in reverse insertion order.
    SqliteStatement& st = conn.cached(
        "SELECT id, batch_id AS medicine_id, delta_units AS change, reason, occurred_at AS created_at "
        "FROM inv_movements WHERE batch_id = ? ORDER BY occurred_at DESC, rowid DESC");
    st.bindAll(batchId);
    std::vector<StockMovement> result;
    while (st.step()) {
        const Json row = StockRows::rowObject(st);
        // Rows that StockMovement::fromMap cannot read are left out, and their id is logged.
        if (std::optional<StockMovement> m = StockMovement::fromMap(row))
            result.push_back(*m);
        else
            qWarning().noquote() << "[MedicineRepository] skipped an unreadable movement row"
                                 << QString::fromStdString(row.value("id", Json()).dump());
    }
    st.reset();
    return result;
}

QCoro::Task<std::vector<Medicine>> MedicineRepository::getAll() const {
    co_return co_await m_db.run([](SqliteConnection& conn) { return MedicineRepository::getAll(conn); });
}

// The lambda captures the by-value parameter by reference; it stays alive because this frame stays
// suspended until m_db.run delivers the result.
QCoro::Task<std::optional<Medicine>> MedicineRepository::getById(QString batchId) const {
    co_return co_await m_db.run(
        [&batchId](SqliteConnection& conn) { return MedicineRepository::getById(conn, batchId); });
}

QCoro::Task<bool> MedicineRepository::existsNameBatch(QString name, QString batchNo) const {
    co_return co_await m_db.run(
        [&](SqliteConnection& conn) { return MedicineRepository::existsNameBatch(conn, name, batchNo); });
}

QCoro::Task<std::vector<bool>>
MedicineRepository::existsNameBatches(std::vector<std::pair<QString, QString>> pairs) const {
    co_return co_await m_db.run(
        [&](SqliteConnection& conn) { return MedicineRepository::existsNameBatches(conn, pairs); });
}

QCoro::Task<> MedicineRepository::insert(Medicine medicine) {
    // m_clock is reached through the captured this, so the repository must outlive the call.
    co_await m_db.run([&](SqliteConnection& conn) { MedicineRepository::insert(conn, medicine, m_clock); });
}

QCoro::Task<> MedicineRepository::insertAll(QList<Medicine> medicines) {
    co_await m_db.run(
        [&](SqliteConnection& conn) { MedicineRepository::insertAll(conn, medicines, m_clock); });
}

QCoro::Task<> MedicineRepository::update(Medicine medicine, int den, int num) {
    co_await m_db.run(
        [&](SqliteConnection& conn) { MedicineRepository::update(conn, medicine, den, num, m_clock); });
}

QCoro::Task<> MedicineRepository::softDelete(QString batchId) {
    co_await m_db.run(
        [&](SqliteConnection& conn) { MedicineRepository::softDelete(conn, batchId, m_clock); });
}

// Either un-deletes in place or recreates a copy, depending on whether all queued deletes could be
// withdrawn.
QCoro::Task<> MedicineRepository::restore(QString batchId) {
    co_await m_db.run([&](SqliteConnection& conn) { MedicineRepository::restore(conn, batchId, m_clock); });
}

QCoro::Task<std::optional<Medicine>> MedicineRepository::adjustQuantity(QString batchId, int delta,
                                                                        StockReason reason) {
    // Returns nullopt for an unknown batch id, otherwise the batch as read after the change.
    co_return co_await m_db.run([&](SqliteConnection& conn) {
        return MedicineRepository::adjustQuantity(conn, batchId, delta, reason, m_clock);
    });
}

QCoro::Task<std::vector<StockMovement>> MedicineRepository::movementsFor(QString batchId) const {
    co_return co_await m_db.run(
        [&batchId](SqliteConnection& conn) { return MedicineRepository::movementsFor(conn, batchId); });
}
