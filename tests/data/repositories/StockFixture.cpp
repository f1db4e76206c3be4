/*
 * Sets up each stock test on a fresh SQLite file with the schema applied, and turns what the store
 * wrote into lists of text lines that tests compare directly. Each dump method runs one SELECT in
 * a fixed order (rowid, or seq for the outbox) and formats each row as one string. Id columns pass
 * through alias, so generated 36-character ids show as short rowid names. Stored epoch
 * milliseconds show as ISO date-times in the fixture's zone. everything() joins the four dumps,
 * and markAllSent rewrites outbox results and row versions with plain SQL.
 */
#include "data/repositories/StockFixture.h"

#include "core/Json.h"
#include "data/repositories/Outbox.h"
#include "support/MedicineBuilder.h"
#include "support/SqliteCells.h"

using testsupport::cellText;

void StockFixture::SetUp() {
    // ASSERT_TRUE returns from SetUp on failure, so the schema is never prepared against a file in
    // a folder that could not be created.
    ASSERT_TRUE(m_dir.isValid());
    Schema::prepare(m_conn);
}

void StockFixture::TearDown() {
    // Handles Qt events still queued from the test body before the fixture's members, including
    // the connection and temporary folder, are destroyed.
    QCoreApplication::processEvents();
}

QDateTime StockFixture::local(int y, int m, int d, int h, int min) {
    // The QDateTime is in local time, so it reads in whatever zone is current; inside the fixture
    // that is the zone m_zone set.
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

Medicine StockFixture::medicine(const QString& id) {
    // Name, brand, batch number, barcode and HSN carry leading, trailing or doubled spaces, and
    // the selling price has three decimals, so a dump shows how the store treats untidy input.
    return testsupport::MedicineBuilder(id)
        .name(QStringLiteral("  Crocin   650 "))
        .brand(QStringLiteral(" GSK "))
        .category(QStringLiteral("Pain Relief / Analgesic"))
        .batchNo(QStringLiteral(" B001 "))
        .barcode(QStringLiteral(" 8901 "))
        .quantity(20)
        .unit(QStringLiteral("Tablets"))
        .packSize(10)
        .threshold(15)
        .purchasePrice(20.5)
        .sellingPrice(35.555)
        .mfg(local(2023, 1, 5))
        .expiry(local(2025, 6, 30))
        .notes(QStringLiteral("after food"))
        .stamped(local(2024, 3, 1, 9, 0))
        .hsn(QStringLiteral(" 3004 "))
        .gstRateBp(1200);
}

std::string StockFixture::alias(const std::string& id) {
    // Only text of exactly 36 characters is looked up; shorter ids chosen by a test come back
    // unchanged without any query.
    if (id.size() != 36)
        return id;
    // Tables are tried in this order and the first match wins. A generated id stored in batches
    // with rowid 3 becomes "B3".
    for (const auto& [table, prefix] :
         {std::pair{"products", "P"}, {"batches", "B"}, {"inv_movements", "M"}}) {
        // The table name is pasted into the SQL because SQLite cannot bind a table name as a
        // parameter; only the id is bound.
        const SqliteValue rowid =
            m_conn.scalar("SELECT rowid FROM " + std::string(table) + " WHERE id = ?", std::string_view(id));
        // A missing row does not produce a qint64, so the loop moves on to the next table.
        if (const qint64* r = std::get_if<qint64>(&rowid))
            return prefix + std::to_string(*r);
    }
    // An id of the right length that is in none of the three tables is shown as it is.
    return id;
}

std::vector<std::string> StockFixture::outbox() {
    SqliteStatement st =
        m_conn.prepare("SELECT table_name, op, row_id, base_version, data, result FROM outbox ORDER BY seq");
    std::vector<std::string> rows;
    while (st.step()) {
        // The data column is JSON text; it is parsed so ids inside it can be replaced before it is
        // printed again with dump().
        Json data = Json::parse(st.utf8(4));
        // Only string values are aliased; a missing key or a value of another type is left as it
        // is.
        for (const char* key : {"product_id", "batch_id"}) {
            if (data.contains(key) && data[key].is_string())
                data[key] = alias(data[key].get<std::string>());
        }
        // Column 5 (result) only decides the " sent" suffix; its value is never printed. cellText
        // prints base_version, which can be NULL.
        rows.push_back(st.utf8(0) + " " + st.utf8(1) + " " + alias(st.utf8(2)) + " " + cellText(st, 3) + " " +
                       data.dump() + (st.isNull(5) ? "" : " sent"));
    }
    return rows;
}

std::vector<std::string> StockFixture::movements() {
    SqliteStatement st = m_conn.prepare("SELECT batch_id, product_id, delta_units, reason, occurred_at, "
                                        "synced FROM inv_movements ORDER BY rowid");
    std::vector<std::string> rows;
    // occurred_at is read as epoch milliseconds and printed as a local ISO date-time, so expected
    // lines name dates rather than raw numbers.
    while (st.step())
        rows.push_back(alias(st.utf8(0)) + " " + alias(st.utf8(1)) + " " + cellText(st, 2) + " " +
                       st.utf8(3) + " " +
                       QDateTime::fromMSecsSinceEpoch(st.int64(4)).toString(Qt::ISODate).toStdString() + " " +
                       cellText(st, 5));
    return rows;
}

std::vector<std::string> StockFixture::batches() {
    SqliteStatement st =
        m_conn.prepare("SELECT id, product_id, batch_no, expiry_date, mfg_date, mrp_paise, "
                       "purchase_rate_paise, server_qty_units, version, created_at, updated_at, "
                       "is_deleted FROM batches ORDER BY rowid");
    std::vector<std::string> rows;
    while (st.step()) {
        // Both the batch id and the product id it points to are aliased, so the loop below starts
        // at column 2.
        std::string row = alias(st.utf8(0)) + " " + alias(st.utf8(1));
        for (int col = 2; col < st.columnCount(); ++col) {
            // These indexes are expiry_date, mfg_date, created_at and updated_at in the SELECT
            // above; changing the column list means changing them too.
            const bool date = col == 3 || col == 4 || col == 9 || col == 10;
            row +=
                " " + (date && !st.isNull(col)
                           ? QDateTime::fromMSecsSinceEpoch(st.int64(col)).toString(Qt::ISODate).toStdString()
                           : cellText(st, col));
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> StockFixture::products() {
    SqliteStatement st = m_conn.prepare(
        "SELECT id, name, name_norm, manufacturer, category, unit, pack_size, barcode, "
        "low_stock_threshold_units, notes, hsn, gst_rate_bp, version, created_at, updated_at, is_deleted "
        "FROM products ORDER BY rowid");
    std::vector<std::string> rows;
    while (st.step()) {
        // Only the product id is aliased; every other column is printed as stored.
        std::string row = alias(st.utf8(0));
        for (int col = 1; col < st.columnCount(); ++col) {
            // Indexes 13 and 14 are created_at and updated_at in the SELECT above.
            const bool date = col == 13 || col == 14;
            // Columns are joined with "|" because values such as the name and the notes contain
            // spaces of their own.
            row += "|" +
                   (date ? QDateTime::fromMSecsSinceEpoch(st.int64(col)).toString(Qt::ISODate).toStdString()
                         : cellText(st, col));
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> StockFixture::everything() {
    std::vector<std::string> all;
    // Order is products, batches, movements, outbox; comparing this list before and after a call
    // shows whether anything in any of the four tables changed.
    for (auto part : {products(), batches(), movements(), outbox()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

qint64 StockFixture::count(const char* table) {
    // COUNT(*) always yields an integer, so std::get finds a qint64. The table name is pasted into
    // the SQL text.
    return std::get<qint64>(m_conn.scalar("SELECT COUNT(*) FROM " + std::string(table)));
}

void StockFixture::markAllSent(qint64 version) {
    // No WHERE clause: every outbox row gets the mark, including any that already had a result, so
    // outbox() ends each line with " sent".
    m_conn.execute("UPDATE outbox SET result = ?", Outbox::kSentMark);
    // Products and batches get the same version on every row, deleted ones included.
    m_conn.execute("UPDATE products SET version = ?", version);
    m_conn.execute("UPDATE batches SET version = ?", version);
}
