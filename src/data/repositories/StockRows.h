#pragma once

#include "core/Json.h"
#include "domain/Medicine.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

class SqliteConnection;
class SqliteStatement;
class SqliteTransaction;
class Clock;

// The row formats the stock store writes, shared by its single changes and its bulk import:
// product and batch columns worked out from a Medicine, their outbox forms, movement rows, and
// the reading and comparing of stored rows. Values travel as Json so integers, reals, text and
// NULL stay apart from the database to the outbox.
class StockRows {
public:
    StockRows() = delete;

    // The product columns of a Medicine worked out once, as UTF-8: bound to the insert and written
    // into the outbox text without a JSON object between (the bulk import's per-row form).
    struct ProductValues {
        std::string name;
        std::string manufacturer;
        std::string category;
        std::string unit;
        qint64 packSize = 1;
        std::string barcode;
        qint64 lowStockThreshold = 0;
        std::string notes;
        std::optional<std::string> hsn;
        std::optional<qint64> gstRateBp;
    };
    // The batch columns likewise; dates as epoch milliseconds.
    struct BatchValues {
        std::string batchNo;
        qint64 expiryMs = 0;
        std::optional<qint64> mfgMs;
        qint64 mrpPaise = 0;
        qint64 purchaseRatePaise = 0;
    };
    // The date conversions bulk work repeats row after row (import rows share their time, and many
    // batches their expiry day), each worked out once per distinct value: a local date-time's epoch
    // milliseconds cost a time-zone look-up (mktime), a day's text a look-up and formatting. Exact:
    // a value is reused only for an equal instant or the same milliseconds.
    class DateMemo {
    public:
        [[nodiscard]] qint64 epochMs(const QDateTime& dateTime);
        [[nodiscard]] const QString& ymd(qint64 epochMs);

    private:
        static constexpr size_t kSlots = 512;
        struct InstantSlot {
            QDateTime dateTime; // invalid while empty
            qint64 ms = 0;
        };
        struct DaySlot {
            qint64 ms = 0;
            QString text; // null while empty
        };
        std::array<InstantSlot, kSlots> m_instants{};
        std::array<DaySlot, kSlots> m_days{};
    };

    [[nodiscard]] static ProductValues productValues(const Medicine& medicine);
    [[nodiscard]] static BatchValues batchValues(const Medicine& medicine);
    [[nodiscard]] static BatchValues batchValues(const Medicine& medicine, DateMemo& dates);
    // productColumns(m).dump() and newBatchOutboxData(productId, batchColumns(m)).dump(), written
    // straight from the values.
    [[nodiscard]] static std::string productOutboxText(const ProductValues& values);
    [[nodiscard]] static std::string newBatchOutboxText(const QString& productId, const BatchValues& values,
                                                        DateMemo& dates);

    // name, manufacturer, category, unit, pack_size, barcode, low_stock_threshold_units, notes,
    // hsn, gst_rate_bp: the product columns in the order the outbox sends them.
    [[nodiscard]] static Json productColumns(const Medicine& medicine);

    // batch_no, expiry_date, mfg_date, mrp_paise, purchase_rate_paise; dates as epoch milliseconds.
    [[nodiscard]] static Json batchColumns(const Medicine& medicine);

    // Batch columns as the outbox sends them: the dates as "yyyy-MM-dd" (null for none).
    [[nodiscard]] static Json batchOutboxForm(const Json& batchColumns);

    // The local calendar date of epoch milliseconds as "yyyy-MM-dd", zero-padded.
    [[nodiscard]] static QString ymd(qint64 epochMs);

    // An instant as ISO-8601 in UTC with milliseconds: "2024-03-05T06:30:00.000Z".
    [[nodiscard]] static QString isoUtc(qint64 epochMs);

    // Rupees to paise by Money::paise (1.005 rupees is 101 paise). Throws std::invalid_argument where
    // Money refuses: NaN, infinities and amounts beyond a trillion rupees.
    [[nodiscard]] static qint64 rupeesToPaise(double rupees);

    // The entries of `wanted` whose value differs from the same key of `stored`: none and "" are
    // alike, numbers compare by value (500 and 500.0 are alike).
    [[nodiscard]] static Json changeList(const Json& wanted, const Json& stored);
    [[nodiscard]] static bool sameValue(const Json& a, const Json& b);

    // The row of `table` ("products" or "batches") with this id, every column by name; none when
    // there is no row.
    [[nodiscard]] static std::optional<Json> readRow(SqliteConnection& conn, std::string_view table,
                                                     const QString& id);

    // The current row of a stepped statement as an object keyed by column name.
    [[nodiscard]] static Json rowObject(const SqliteStatement& st);

    static void bindJson(SqliteStatement& st, int pos, const Json& value);

    // Readers of a row object: text (empty for NULL or absent), integer (`fallback` for NULL or absent).
    [[nodiscard]] static QString text(const Json& row, const char* key);
    [[nodiscard]] static qint64 integer(const Json& row, const char* key, qint64 fallback = 0);

    // server_qty_units plus the batch's unsynced movements; 0 when there is no such batch.
    [[nodiscard]] static qint64 quantityOf(SqliteConnection& conn, const QString& batchId);

    // A new row id: UUID version 4 text without braces.
    [[nodiscard]] static QString newId();

    // Writes a movement row (synced 0) and its outbox entry.
    static void writeMovement(SqliteTransaction& tx, const QString& batchId, const QString& productId,
                              qint64 delta, const QString& reason, qint64 occurredAtMs, const Clock& clock);
    // The bulk form: the entry is queued through Outbox::queueNewText at `queuedAtMs`, which leaves
    // the change hook to the caller; `occurredAtIso` is isoUtc(occurredAtMs).
    static void writeMovementBulk(SqliteTransaction& tx, const QString& batchId, const QString& productId,
                                  qint64 delta, const QString& reason, qint64 occurredAtMs,
                                  const QString& occurredAtIso, qint64 queuedAtMs);

    // Inserts a product row: id, the product columns, name_norm, created_at and updated_at.
    static void insertProduct(SqliteConnection& conn, const QString& id, const ProductValues& values,
                              const QString& nameNorm, qint64 timeMs);

    // Inserts a batch row: id, product_id, the batch columns, created_at and updated_at.
    static void insertBatch(SqliteConnection& conn, const QString& id, const QString& productId,
                            const BatchValues& values, qint64 timeMs);

    // The "batches" upsert data of a new batch: product_id followed by the batch's outbox form.
    [[nodiscard]] static Json newBatchOutboxData(const QString& productId, const Json& batchColumns);
};
