/*
 * Tests the backup service in both directions: CSV export of the medicine stock and JSON restore
 * into it, run against a temporary SQLite database. Each test gets a new fixture in which a
 * repository and the backup service share one database helper and one fixed clock. The service
 * writes exports under the database's temporary folder and hands shares to a fake sheet that only
 * records them. Restore tests write bytes to numbered files, await the import, then read back
 * stock through the repository or raw table counts, so a refused file can be shown to leave
 * batches, products and outbox empty.
 */
#include "services/BackupService.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "services/ShareSheet.h"
#include "support/AwaitTask.h"
#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Records each share request as one string, the files joined with '|' followed by a space and the
// text, so a whole request compares against one list entry.
class FakeShareSheet final : public ShareSheet {
public:
    QCoro::Task<> share(ShareRequest request) override {
        shared << request.files.join(u'|') + u' ' + request.text;
        co_return;
    }
    // One entry per share call, in call order.
    QStringList shared;
};

// Local midnight of the given day, used for expiries and creation stamps.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The id is "id-" plus the batch number, so ids stay distinct as long as batch numbers do. Every
// row gets the same fixed creation stamp.
Medicine row(const QString& name, const QString& brand, const QString& category, const QString& batchNo,
             const QString& barcode, int quantity, const QString& unit, int threshold, double purchase,
             double selling, QDateTime expiry) {
    return testsupport::MedicineBuilder(QStringLiteral("id-") + batchNo)
        .name(name)
        .brand(brand)
        .category(category)
        .batchNo(batchNo)
        .barcode(barcode)
        .quantity(quantity)
        .unit(unit)
        .threshold(threshold)
        .purchasePrice(purchase)
        .sellingPrice(selling)
        .expiry(expiry)
        .stamped(day(2024, 1, 1));
}

// The header line the exporter writes first; an export of an empty store is exactly these bytes,
// with no trailing line break.
const QByteArray kHeader =
    "Name,Brand,Category,Batch,Barcode,Quantity,Unit,Low Stock At,Purchase Price,Selling Price,Expiry";

class BackupServiceTest : public ::testing::Test {
protected:
    // The service reads stock through the repository and uses the fixture's clock, so export names
    // and restored stock movements carry the fixed instant.
    void SetUp() override {
        m_repo = std::make_unique<MedicineRepository>(m_db.helper(), m_clock);
        m_backup = std::make_unique<BackupService>(*m_repo, m_sheet, m_clock, m_db.filePath("cache/exports"));
    }
    // Releases the service before the repository it refers to, and both before the temporary
    // database member is destroyed.
    void TearDown() override {
        m_backup.reset();
        m_repo.reset();
    }

    // Each call writes a new file (backup1.json, backup2.json, ...), so files within one test
    // never overwrite each other; the QFile closes and flushes when it leaves scope, before the
    // import reads the path.
    QString writeFile(const QByteArray& bytes) {
        const QString path = m_db.filePath(QStringLiteral("backup%1.json").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::vector<Medicine> stock() { return testsupport::awaitTask(m_repo->getAll()); }
    // Runs COUNT(*) on the helper's connection; the result is read as the integer alternative of
    // the returned variant.
    qint64 count(const char* table) {
        return testsupport::awaitTask(m_db.helper().run([table](SqliteConnection& conn) {
            return std::get<qint64>(conn.scalar(std::string("SELECT COUNT(*) FROM ") + table));
        }));
    }
    // Returns the count that importJson reports; a BackupError thrown by the import comes out of
    // awaitTask, which the refusal tests rely on.
    int restore(const QByteArray& bytes) {
        return testsupport::awaitTask(m_backup->importJson(writeFile(bytes)));
    }

    testsupport::TempDatabase m_db{QStringLiteral("stock.db")};
    // The instant that names export files and stamps restored stock movements.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
    FakeShareSheet m_sheet;
    std::unique_ptr<MedicineRepository> m_repo;
    std::unique_ptr<BackupService> m_backup;
    int m_files = 0;
};

TEST_F(BackupServiceTest, CsvQuotesAwkwardTextGuardsFormulasAndWritesRealsWithAPoint) {
    // Each row probes a CSV rule: commas and quotes, leading and trailing spaces, cells starting
    // with =, +, -, @, tab or carriage return, an embedded newline, non-ASCII text, a negative
    // quantity and whole or large prices.
    const QList<Medicine> rows{
        row("Crocin, 650", "Dr \"Reddy's\"", "Pain Relief", "B001", "8901", 10, "Tablets", 5, 10, 35.56,
            day(2025, 6, 30)),
        row(" Leading", "GSK ", "", "=1+2", "+91", -3, "Strips", 0, 0.1, 1234567.5, day(2024, 3, 1)),
        row("=HYPERLINK(\"http://x\")", "@evil", "-5 mg", "\tTab", "\rret", 0, "Syrup", 10, 2.25, 100,
            day(2026, 1, 15)),
        row("Line\nbreak", "Ünïcode ₹", "Fever", "B2", "", 7, "Tablets", 10, 0, 0.3, day(2027, 12, 31)),
    };
    // Cells holding a comma, quote, outer space, CR or LF are quoted with inner quotes doubled.
    // Formula-like text gets an apostrophe first, and quoting follows, so "\rret" becomes "'\rret"
    // in quotes while '\tTab stays bare. Reals keep a point and a decimal: 10 prints 10.0 and
    // 1234567.5 does not turn into an exponent. The quantity -3 is a number column and is not
    // prefixed. Rows are joined by CRLF.
    const QByteArray expected =
        kHeader + "\r\n" +
        "\"Crocin, 650\",\"Dr \"\"Reddy's\"\"\",Pain Relief,B001,8901,10,Tablets,5,10.0,"
        "35.56,2025-06-30\r\n" +
        "\" Leading\",\"GSK \",,'=1+2,'+91,-3,Strips,0,0.1,1234567.5,2024-03-01\r\n" +
        "\"'=HYPERLINK(\"\"http://x\"\")\",'@evil,'-5 mg,'\tTab,\"'\rret\",0,Syrup,10,2.25,"
        "100.0,2026-01-15\r\n" +
        "\"Line\nbreak\",Ünïcode ₹,Fever,B2,,7,Tablets,10,0.0,0.3,2027-12-31";
    EXPECT_EQ(BackupService::csv(rows), expected);
}

// The export name comes from the clock's minute, and the folder lies under the temporary
// database's directory.
TEST_F(BackupServiceTest, ExportWritesTheStoreToAPrivateFolderAndSharesIt) {
    const QString empty = testsupport::awaitTask(m_backup->exportCsv());
    EXPECT_EQ(QFileInfo(empty).fileName(), "quillora_20240305_1200.csv");
    EXPECT_EQ(QFileInfo(empty).absolutePath(), QDir(m_db.filePath("cache/exports")).absolutePath());
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking to the owner, group and other bits ignores Qt's separate user bits; the folder must
    // grant rwx to its owner and nothing to group or others.
    EXPECT_EQ(QFileInfo(m_db.filePath("cache/exports")).permissions() & (ownerOnly | others), ownerOnly);
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kHeader); // no line break after the last row
    file.close();

    testsupport::awaitTask(
        m_repo->insert(row("Dolo", "Micro", "Fever", "D1", "", 12, "Tablets", 10, 1.5, 2, day(2025, 1, 1))));
    const QString second = testsupport::awaitTask(m_backup->exportCsv()); // same minute: overwrites
    EXPECT_EQ(second, empty);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second export holds the inserted row after a CRLF: the empty barcode is an empty cell,
    // and selling price 2 prints as 2.0.
    EXPECT_EQ(file.readAll(), kHeader + "\r\nDolo,Micro,Fever,D1,,12,Tablets,10,1.5,2.0,2025-01-01");

    // Sharing passes the file plus a fixed caption; the fake records them as "path caption".
    testsupport::awaitTask(m_backup->share(second));
    EXPECT_EQ(m_sheet.shared, QStringList{second + " Medicine stock (CSV)"});
}

// Every malformed file must throw BackupError and store nothing. That includes a file whose first
// row is valid, so no row may be written before the whole file passes. is_deleted must be an
// integer, id must be a string, and text must be valid UTF-8.
TEST_F(BackupServiceTest, ARefusedBackupStoresNothing) {
    // A valid row placed inside bad files, so the refusal comes from the other element.
    const QByteArray good = R"({"id": "g", "name": "Good", "quantity": 5, "expiry_date": 1735669800000})";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "medicines,name\nCrocin,5"},
        {"empty file", ""},
        {"a list at the top", "[]"},
        {"medicines not a list", R"({"medicines": {"id": "a"}})"},
        {"an element not an object", R"({"medicines": [)" + good + R"(, 1]})"},
        {"is_deleted as text", R"({"medicines": [{"id": "a", "name": "A", "is_deleted": "1"}]})"},
        {"is_deleted as a real", R"({"medicines": [{"id": "a", "name": "A", "is_deleted": 1.0}]})"},
        {"no id", R"({"medicines": [)" + good + R"(, {"name": "A"}]})"},
        {"a number as id", R"({"medicines": [{"id": 5, "name": "A"}]})"},
        {"a bad row after a good one",
         R"({"medicines": [)" + good + R"(, {"id": "b", "quantity": "many"}]})"},
        {"broken UTF-8", "{\"medicines\": [{\"id\": \"a\", \"name\": \"\xff\"}]}"},
    };
    // All cases share one fixture, so zero counts after each case also show that earlier refused
    // files left nothing behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(restore(c.bytes), BackupError);
        EXPECT_EQ(count("batches"), 0);
        EXPECT_EQ(count("products"), 0);
        EXPECT_EQ(count("outbox"), 0);
    }
    // A path that does not exist is reported as a BackupError as well.
    EXPECT_THROW(testsupport::awaitTask(m_backup->importJson(m_db.filePath("missing.json"))), BackupError);
}

TEST_F(BackupServiceTest, AFileOverFiftyMegabytesIsRefusedUnread) {
    const QString path = m_db.filePath("huge.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is enough for the import to throw.
    ASSERT_TRUE(file.resize(BackupService::kMaxBackupBytes + 1)); // sparse: costs no disk
    file.close();
    EXPECT_THROW(testsupport::awaitTask(m_backup->importJson(path)), BackupError);
}

TEST_F(BackupServiceTest, RowsAndValuesAreCappedBeforeTheFileIsDecoded) {
    // Small files whose decoded trees would be huge are refused by the count that comes first.
    const auto repeated = [](const QByteArray& head, const QByteArray& item, qint64 n,
                             const QByteArray& tail) {
        // Joins n copies of item with commas between them; for example n = 2 and item "{}" give
        // {"medicines":[{},{}]}. The chop drops the comma left after the last copy.
        QByteArray items = (item + ',').repeated(n);
        items.chop(1);
        return head + items + tail;
    };
    const qint64 rows = BackupService::kMaxBackupRows;
    // Catching the error checks its text, which names the row cap.
    try {
        (void)BackupService::parseBackup(repeated(R"({"medicines":[)", "{}", rows + 1, "]}"));
        ADD_FAILURE() << "one row over the cap was taken";
    } catch (const BackupError& e) {
        EXPECT_STREQ(e.what(), "the file holds more than 200000 rows");
    }
    // Values that are no rows count too, so another key cannot hold millions of them.
    EXPECT_THROW((void)BackupService::parseBackup(
                     repeated(R"({"other":[)", "0", BackupService::kMaxBackupValues, R"(],"medicines":[]})")),
                 BackupError);
    // The same oversized list through importJson also throws, and no batch is stored.
    EXPECT_THROW(restore(repeated(R"({"medicines":[)", "{}", rows + 1, "]}")), BackupError);
    EXPECT_EQ(count("batches"), 0);
}

// The count excludes rows marked is_deleted 1, while 0 and a missing flag both count as live. An
// empty object, a null list and an empty list each restore nothing without throwing.
TEST_F(BackupServiceTest, RestoreCountsWhatItStoresAndSkipsDeletedRows) {
    const struct {
        const char* what;
        QByteArray bytes;
        int expected;
    } cases[] = {
        {"empty object", "{}", 0},
        {"null list", R"({"medicines": null})", 0},
        {"empty list", R"({"medicines": []})", 0},
        {"deleted, live and unmarked",
         R"({"medicines": [{"id": "a", "name": "A", "is_deleted": 1}, {"id": "b", "name": "B", "is_deleted": 0},)"
         R"( {"id": "c", "name": "C"}]})",
         2},
    };
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(restore(c.bytes), c.expected);
        total += c.expected;
        // The running total shows that restore adds to the existing stock rather than replacing
        // it.
        EXPECT_EQ(qint64(stock().size()), total);
    }
}

// Restoring the same file twice gives 1 + 2 + 2 = 5 batches, each with a new id and none keeping
// the backup's "a". The restored row whose name and brand differ from the inserted one only in
// case and spacing joins the inserted product. The second "New Med" row joins the product the
// first restore made, so only two products exist.
TEST_F(BackupServiceTest, RestoredBatchesGetNewIdsPackSizeOneAndNoTaxCodes) {
    testsupport::awaitTask(
        m_repo->insert(row("Crocin", "GSK", "Fever", "OLD", "", 3, "Tablets", 10, 1, 2, day(2025, 1, 1))));
    const QByteArray file =
        R"({"medicines": [{"id": "a", "product_id": "p9", "name": "crocin", "brand": " gsk", "category": "Pain",)"
        R"( "batch_no": "B7", "barcode": "8901", "quantity": 7, "unit": "Tablets", "pack_size": 10,)"
        R"( "low_stock_threshold": 4, "purchase_price": 12.5, "selling_price": 20, "mfg_date": 1704047400000,)"
        R"( "expiry_date": 1735669800000, "notes": "cool place", "created_at": 1704047400000,)"
        R"( "updated_at": 1704047400000, "is_deleted": 0, "hsn": "3004", "gst_rate_bp": 1200},)"
        R"( {"id": "n", "name": "New Med", "unit": "Syrup", "quantity": 0, "expiry_date": 1735669800000}]})";
    EXPECT_EQ(restore(file), 2);
    EXPECT_EQ(restore(file), 2); // a second restore adds every batch again

    const std::vector<Medicine> all = stock();
    ASSERT_EQ(all.size(), 5u);
    QStringList batchIds;
    for (const Medicine& m : all)
        batchIds << m.id;
    batchIds.removeDuplicates();
    EXPECT_EQ(batchIds.size(), 5);
    EXPECT_FALSE(batchIds.contains("a"));
    // The restored Crocin joins the live product of the same name, unit and manufacturer.
    EXPECT_EQ(count("products"), 2);

    const auto restored =
        std::find_if(all.begin(), all.end(), [](const Medicine& m) { return m.batchNo == "B7"; });
    ASSERT_NE(restored, all.end());
    // pack_size, hsn and gst_rate_bp from the file are not taken. Quantity, prices and both dates
    // are kept.
    EXPECT_EQ(restored->packSize, 1);
    EXPECT_EQ(restored->hsn, "");
    EXPECT_EQ(restored->gstRateBp, std::nullopt);
    EXPECT_EQ(restored->quantity, 7);
    EXPECT_EQ(restored->purchasePrice, 12.5);
    EXPECT_EQ(restored->sellingPrice, 20.0);
    EXPECT_EQ(restored->expiryDate, QDateTime::fromMSecsSinceEpoch(1735669800000));
    EXPECT_EQ(restored->mfgDate, QDateTime::fromMSecsSinceEpoch(1704047400000));
}

// A product can be live without a live batch (its batches sold out and deleted elsewhere, and it came
// in by sync): a restored batch of it joins it, as a single insert would. The batch keeps the backup's
// dates, but its opening stock moves now: the server files a movement under its time.
TEST_F(BackupServiceTest, ARestoredBatchJoinsALiveProductWithoutBatchesAndItsStockMovesNow) {
    // A product inserted directly with no batch at all.
    const QString productId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    testsupport::awaitTask(m_db.helper().run([productId](SqliteConnection& conn) {
        conn.execute("INSERT INTO products (id, name, name_norm, manufacturer, unit, created_at, updated_at, "
                     "version) VALUES (?, 'Dolo 650', 'dolo 650', 'Micro Labs', 'Tablets', 1, 1, 3)",
                     productId);
    }));
    // The backup's name has different case and a doubled space, and its brand has a trailing
    // space, yet it still matches the stored product.
    const QByteArray file =
        R"({"medicines": [{"id": "a", "name": "DOLO  650", "brand": "micro labs ", "unit": "Tablets",)"
        R"( "batch_no": "D1", "quantity": 30, "expiry_date": 1735669800000, "created_at": 1704047400000,)"
        R"( "updated_at": 1704047400000}]})";
    EXPECT_EQ(restore(file), 1);
    EXPECT_EQ(count("products"), 1);
    const std::vector<Medicine> all = stock();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().productId, productId);
    EXPECT_EQ(all.front().quantity, 30);
    // The batch keeps the backup's created_at.
    EXPECT_EQ(all.front().createdAt, QDateTime::fromMSecsSinceEpoch(1704047400000));

    const std::vector<StockMovement> moves = testsupport::awaitTask(m_repo->movementsFor(all.front().id));
    ASSERT_EQ(moves.size(), 1u);
    // The opening movement is stamped with the clock's now, not with the backup's time.
    EXPECT_EQ(moves.front().createdAt, m_clock.now());
    const QString queued = testsupport::awaitTask(m_db.helper().run([](SqliteConnection& conn) {
        // The queued outbox row for the movement carries occurred_at as the clock's now, in UTC
        // ISO form with milliseconds.
        return std::get<QString>(conn.scalar("SELECT data FROM outbox WHERE table_name = 'stock_movements'"));
    }));
    const Json data = Json::parse(queued.toStdString());
    EXPECT_EQ(data["occurred_at"], m_clock.now().toUTC().toString(Qt::ISODateWithMs).toStdString());
}

} // namespace
