#include "data/repositories/BatchRowReader.h"

#include "data/repositories/MedicineRepository.h"
#include "data/repositories/StockFixture.h"
#include "data/repositories/StockRows.h"

#include "support/QtPrinters.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// What a reader of dates can see of one: the instant, the local wall time and the zone kind.
QString shown(const QDateTime& d) {
    return d.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QString::number(d.toMSecsSinceEpoch()) +
           QLatin1Char(' ') + QString::number(int(d.timeSpec()));
}

QString shown(const std::optional<Medicine>& m) {
    if (!m)
        return QStringLiteral("none");
    QStringList parts{m->id,
                      m->productId,
                      m->name,
                      m->brand,
                      m->category,
                      m->batchNo,
                      m->barcode,
                      QString::number(m->quantity),
                      m->unit,
                      QString::number(m->packSize),
                      QString::number(m->lowStockThreshold),
                      QString::number(m->purchasePrice, 'g', 17),
                      QString::number(m->sellingPrice, 'g', 17),
                      m->mfgDate ? shown(*m->mfgDate) : QStringLiteral("no mfg"),
                      shown(m->expiryDate),
                      m->notes,
                      shown(m->createdAt),
                      shown(m->updatedAt),
                      m->isDeleted ? QStringLiteral("deleted") : QStringLiteral("live"),
                      m->hsn,
                      m->gstRateBp ? QString::number(*m->gstRateBp) : QStringLiteral("no gst")};
    return parts.join(QLatin1Char('|'));
}

class BatchRowReaderTest : public StockFixture {
protected:
    void product(const char* id, const char* columns, const char* values) {
        m_conn.exec(std::string("INSERT INTO products (id, name_norm, created_at, updated_at, ") + columns +
                    ") VALUES ('" + id + "', 'x', 0, 0, " + values + ")");
    }
    void batch(const char* id, const char* productId, const char* columns, const char* values) {
        m_conn.exec(std::string("INSERT INTO batches (id, product_id, ") + columns + ") VALUES ('" + id +
                    "', '" + productId + "', " + values + ")");
    }
};

} // namespace

// The reader must give exactly what the JSON row form read through Medicine::fromMap gives, on the
// rows where the two could part: missing and odd values, dates far back and in a daylight-saving
// gap of another zone, deleted rows, and values of the wrong kind (the row is skipped by both).
TEST_F(BatchRowReaderTest, ReadsEveryRowAsTheJsonPathDoes) {
    // Clocks in São Paulo went from 00:00 to 01:00 on 2018-11-04; London's from 01:00 to 02:00 on
    // 2024-03-31.
    testsupport::ScopedTimeZone zone("America/Sao_Paulo");
    const qint64 saoPauloGapDay = QDate(2018, 11, 4).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    const qint64 londonGap =
        QDateTime(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc()).toMSecsSinceEpoch();
    const std::string gapDay = std::to_string(saoPauloGapDay);
    const std::string inLondonGap = std::to_string(londonGap);

    product("p1",
            "name, manufacturer, category, unit, pack_size, barcode, low_stock_threshold_units, notes, hsn, "
            "gst_rate_bp",
            "'Crocin 650', 'GSK', 'Fever', ' tablets ', 10, '8901', 15, 'after food', '3004', 1200");
    product("p2", "name, manufacturer, category, unit, pack_size, low_stock_threshold_units, gst_rate_bp",
            "'crocin 650', NULL, x'4162', NULL, 5000, -3, 1250.7");
    product("p3", "name, unit, pack_size, is_deleted", "'Deleted Product', 'Strip', 0, 1");
    product("p4", "name, unit, gst_rate_bp", "'Ünïcode ☃', 'Bottle', 'twelve'");

    batch("a-plain", "p1",
          "batch_no, expiry_date, mfg_date, mrp_paise, purchase_rate_paise, server_qty_units, "
          "created_at, updated_at",
          ("'B1', " + gapDay + ", NULL, 3556, 2050, -5, " + inLondonGap + ", " + gapDay).c_str());
    batch("b-old", "p1", "batch_no, expiry_date, mfg_date, mrp_paise, created_at, updated_at",
          "'B1', -86400001, -315619200000, 1999, -1, 0");
    batch("c-deleted", "p1", "batch_no, expiry_date, created_at, updated_at, is_deleted", "NULL, 0, 0, 0, 1");
    batch("d-odd-product", "p2", "batch_no, expiry_date, mrp_paise, created_at, updated_at",
          "'  x  ', 1735669800000, 'abc', 1, 2");
    batch("e-deleted-product", "p3", "expiry_date, created_at, updated_at", "1735669800000, 0, 0");
    batch("f-text-date", "p1", "expiry_date, created_at, updated_at", "'soon', 0, 0");
    batch("g-real-date", "p1", "expiry_date, mfg_date, created_at, updated_at", "1735669800000, 1.5, 0, 0");
    batch("h-text-gst", "p4", "expiry_date, created_at, updated_at", "1735669800000, 0, 0");
    batch("i-same-day", "p2", "batch_no, expiry_date, created_at, updated_at",
          ("'B9', " + gapDay + ", 0, 0").c_str());
    m_conn.exec(
        "INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at) VALUES "
        "('m1', 'a-plain', 'p1', -7, 'sale', 0), ('m2', 'd-odd-product', 'p2', 4, 'purchase', 0)");

    SqliteStatement st = m_conn.prepare(MedicineRepository::batchQuery("ORDER BY b.id"));
    BatchRowReader reader;
    int rows = 0;
    int skipped = 0;
    while (st.step()) {
        const std::optional<Medicine> viaJson = Medicine::fromMap(StockRows::rowObject(st));
        const std::optional<Medicine> read = reader.read(st);
        EXPECT_EQ(shown(read), shown(viaJson)) << "row " << rows;
        EXPECT_EQ(read, viaJson);
        ++rows;
        skipped += read ? 0 : 1;
    }
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(skipped, 3); // the text expiry, the real manufacturing date, the text GST rate

    // getAll reads the same way: live rows only, by name (ASCII case ignored) then expiry.
    const std::vector<Medicine> all = MedicineRepository::getAll(m_conn);
    QStringList live;
    for (const Medicine& m : all)
        live << m.id + QLatin1Char(' ') + QString::number(m.quantity);
    EXPECT_EQ(live, QStringList({"b-old 0", "a-plain -12", "i-same-day 0", "d-odd-product 4"}));
    // The stock view's list holds the very same batches.
    const QList<Medicine> list = MedicineRepository::getAllList(m_conn);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), list.begin(), list.end()));
}
