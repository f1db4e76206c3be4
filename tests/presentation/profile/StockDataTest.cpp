/*
 * Tests the screen's stock data actions: restoring medicines from a JSON backup picked through the
 * fake file picker, and exporting the stock as CSV through the fake share sheet. The fakes answer
 * from queued paths and record their calls. They can also hold their reply on a RouteCompletion
 * until the test completes it, which lets the tests check that a second click while an action is
 * running is ignored, and that each action can run again after it ends.
 */
#include "ProfileFixture.h"

#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/screens/profile/StockDataActions.h"
#include "services/BackupService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/Waiting.h"

#include <QFile>

namespace {

using StockDataTest = ProfileFixture;

// Wraps the rows in an object under "medicines", the shape a restore reads.
QByteArray backupOf(std::initializer_list<Json> rows) {
    Json list = Json::array();
    for (const Json& row : rows)
        list.push_back(row);
    return QByteArray::fromStdString(Json{{"medicines", list}}.dump());
}

// Builds one medicine row whose batch number comes from the id, so "a" gives "B-a". The is_deleted
// key is added only when a value is given.
Json row(const char* id, const char* name, int quantity, std::optional<int> deleted = std::nullopt) {
    Json r = {{"id", id},
              {"name", name},
              {"brand", "Micro Labs"},
              {"batch_no", std::string("B-") + id},
              {"quantity", quantity},
              {"unit", "Tablet"},
              {"selling_price", 30.5},
              {"expiry_date", 1893436200000LL}};
    if (deleted)
        r["is_deleted"] = *deleted;
    return r;
}

} // namespace

TEST_F(StockDataTest, RestoreGoodBadAndEmptyFiles) {
    struct Case {
        QString file;
        QByteArray bytes;
        QString shown;
        int stockAfter;
    };
    // good.json imports a and b (is_deleted 0) and skips c (is_deleted 1), giving "Imported 2
    // medicines" and a stock of 2. The cases run in order on the same provider. A row with no id,
    // CSV text and a zero-byte file get the not-a-backup message. "{}" and a file whose only row
    // is deleted import 0. None of these later cases changes the 2 medicines already stored.
    const Case cases[] = {
        {"good.json",
         backupOf({row("a", "Dolo 650", 10), row("b", "Azee 500", 0, 0), row("c", "Gone", 5, 1)}),
         "Imported 2 medicines", 2},
        {"bad.json", "{\"medicines\": [{\"name\": \"no id\"}]}", BackupService::kNotABackupMessage, 2},
        {"notjson.json", "Name,Batch\nDolo,B1\n", BackupService::kNotABackupMessage, 2},
        {"zero.json", "", BackupService::kNotABackupMessage, 2},
        {"empty.json", "{}", "Imported 0 medicines", 2},
        {"deleted.json", backupOf({row("d", "Old", 5, 1)}), "Imported 0 medicines", 2},
    };
    showScreen(800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Clearing the bar keeps waitForBar from matching the previous case's text.
        m_nav->messages()->clear();
        // Queues this file's path as the picker's next answer.
        m_files->answers.push_back(writeFile(c.file, c.bytes));
        clickRow("restoreJson");
        EXPECT_TRUE(waitForBar(c.shown)) << barText().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_screen->stockData()->isRestoring(); },
                                    testsupport::kEventWaitMs));
        EXPECT_EQ(m_stock->medicines().size(), c.stockAfter);
    }
    // The picker records the file types it was offered, so the restore's type filter can be
    // checked.
    ASSERT_FALSE(m_files->lastTypes.isEmpty());
    const FileTypeGroup type = m_files->lastTypes.first();
    EXPECT_EQ(type.label, QStringLiteral("Quillora backup"));
    EXPECT_EQ(type.extensions, QStringList{"json"});
    EXPECT_EQ(type.mimeTypes, (QStringList{"application/json", "application/octet-stream"}));
    EXPECT_EQ(type.uniformTypes, QStringList{"public.json"});
}

TEST_F(StockDataTest, NoFileChosenChangesNothing) {
    showScreen(800);
    // No answer is queued, so the picker returns no file.
    clickRow("restoreJson");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !m_screen->stockData()->isRestoring(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(m_files->openCalls, 1);
    EXPECT_EQ(barText(), QString());
    EXPECT_TRUE(m_stock->medicines().isEmpty());
}

TEST_F(StockDataTest, ASecondRestoreClickWhileOneRunsDoesNothing) {
    showScreen(800);
    // With a hold set, the picker waits until the test completes it, so the restore keeps running.
    m_files->hold = std::make_shared<RouteCompletion>();
    m_files->answers.push_back(writeFile("good.json", backupOf({row("a", "Dolo 650", 10)})));
    m_files->answers.push_back(writeFile("again.json", backupOf({row("a", "Dolo 650", 10)})));
    clickRow("restoreJson");
    // This second click comes while the first pick is still waiting, and the picker is still
    // opened only once.
    clickRow("restoreJson");
    EXPECT_TRUE(m_screen->stockData()->isRestoring());
    EXPECT_EQ(m_files->openCalls, 1);
    // Releasing the hold lets the first queued file through. The second queued file is never used.
    m_files->hold->complete({});
    EXPECT_TRUE(waitForBar("Imported 1 medicines")) << barText().toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !m_screen->stockData()->isRestoring(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(m_stock->medicines().size(), 1);
    EXPECT_EQ(m_files->openCalls, 1);
}

TEST_F(StockDataTest, ExportHandsTheCsvToTheShareSheetOnceAtATime) {
    // The medicine's name contains a comma, so the CSV writer must quote it.
    testsupport::awaitTask(m_stock->repository().insert([] {
        Medicine m;
        m.id = QStringLiteral("b-1");
        m.name = QStringLiteral("Dolo, 650");
        m.unit = QStringLiteral("Tablet");
        m.quantity = 12;
        m.expiryDate = QDateTime(QDate(2027, 3, 1), QTime(0, 0));
        return m;
    }()));
    showScreen(800);
    // The share sheet stays open until the test completes the hold.
    m_share->hold = std::make_shared<RouteCompletion>();
    clickRow("exportCsv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_share->shared.isEmpty(); }, testsupport::kEventWaitMs));
    clickRow("exportCsv");
    // A second export would read the stock first and hand its file over as the read ends.
    m_db.drain();
    EXPECT_EQ(m_share->shared.size(), 1);
    EXPECT_TRUE(m_screen->stockData()->isExporting());
    m_share->hold->complete({});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !m_screen->stockData()->isExporting(); }, testsupport::kEventWaitMs));

    ASSERT_EQ(m_share->shared.first().size(), 1);
    EXPECT_EQ(m_share->texts.first(), QStringLiteral("Medicine stock (CSV)"));
    QFile csv(m_share->shared.first().first());
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    // The CSV starts with this header row, which ends in CRLF.
    EXPECT_TRUE(text.startsWith("Name,Brand,Category,Batch,Barcode,Quantity,Unit,Low Stock At,Purchase Price,"
                                "Selling Price,Expiry\r\n"));
    EXPECT_TRUE(text.contains("\"Dolo, 650\"")) << text.toStdString();
    EXPECT_EQ(barText(), QString()); // a finished export shows nothing: the share sheet was the result
}

TEST_F(StockDataTest, AFailedExportSaysSo) {
    showScreen(800);
    // fail makes the share sheet report a failure.
    m_share->fail = true;
    clickRow("exportCsv");
    EXPECT_TRUE(waitForBar(StockDataActions::kExportFailed)) << barText().toStdString();
    EXPECT_EQ(StockDataActions::kExportFailed, QStringLiteral("Could not export the stock list."));
    EXPECT_FALSE(m_screen->stockData()->isExporting());
    // And it can be tried again.
    m_share->fail = false;
    m_nav->messages()->clear();
    clickRow("exportCsv");
    // The failed attempt was recorded in `shared` too, so the retry brings the count to two.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_share->shared.size() == 2; }, testsupport::kEventWaitMs));
}
