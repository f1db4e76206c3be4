/*
 * Tests SupplierBillsScreen, the queue of scanned supplier bills. The tests cover the list model's
 * titles and status lines, the reload timer that runs while a bill is pending or no list has
 * loaded, and the error, progress and failure banners. They also cover batch uploads and each
 * row's "Try again" and "Remove", by mouse and by keyboard. A ready row opens an InvoiceScanScreen
 * in review after fetching the full scan, and returning from it reloads the list. Routes are
 * replaced on the fake server before the step that should meet them, and a gate holds uploads so
 * banners can be read between files.
 */
#include "ImportFixture.h"

#include "../../RowKeysCheck.h"

#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/QueueBanner.h"
#include "presentation/screens/invoices/SupplierBillsModel.h"
#include "presentation/screens/invoices/SupplierBillsScreen.h"
#include "presentation/widgets/KitButton.h"
#include "support/KeyHold.h"
#include "support/LogCapture.h"
#include "support/PlatformFakes.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QDialog>
#include <QListView>
#include <QTimer>
#include <QWindow>

#include <vector>

using formtest::clickThroughWindow;

namespace {

// Wraps a JSON array as the queue list's body under "scans".
FakeReply listReply(Json scans) {
    return FakeReply::json(200, {{"scans", std::move(scans)}});
}

// Uploads `count` small PDFs through the queue as one batch; `finished` turns true when it ends.
QCoro::Task<> uploadPdfs(SupplierBillsScreen* screen, int count, std::shared_ptr<bool> finished) {
    QList<PickedFile> files;
    for (int i = 1; i <= count; ++i)
        files.append(PickedFile::ofBytes(QStringLiteral("bill-%1.pdf").arg(i), QByteArray("%PDF-1.4")));
    co_await screen->upload(std::move(files), true);
    *finished = true;
}

// Waits for `done` running events, but never a deferred delete (QTest::qWaitFor runs those): a page
// closed from the test stays there meanwhile.
bool waitForEventsOnly(const std::function<bool()>& done) {
    // The 50 ms timer wakes WaitForMoreEvents at least that often, so done() is checked again even
    // when nothing else happens. After kEventWaitMs the loop gives up and returns done()'s last
    // value.
    QTimer tick;
    tick.start(50);
    const QDeadlineTimer deadline(testsupport::kEventWaitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace

class SupplierBillsScreenTest : public ImportFixture {
protected:
    // Waits for the queue's first load.
    SupplierBillsScreen* openLoaded() {
        // Returns once either a list or an error is in, so a failed first load also ends the wait.
        SupplierBillsScreen* screen = openQueue();
        EXPECT_TRUE(waitFor([&] { return screen->scans().has_value() || screen->error().has_value(); }));
        settle();
        return screen;
    }

    [[nodiscard]] QStringList bannerTexts() const {
        // Each banner becomes "objectName: text", so one comparison checks which banners show and
        // what they say; an empty list means none shows.
        QStringList texts;
        for (const QueueBanner* banner : m_win->window->findChildren<QueueBanner*>())
            texts << banner->objectName() + QStringLiteral(": ") + banner->text();
        return texts;
    }

    // Clicks `part` of the row through the window.
    void clickRow(SupplierBillsScreen* screen, int row, SupplierBillDelegate::Part part) {
        // The rect comes from the delegate for that row's scan, so a part the row does not draw
        // gives an empty rect and fails the ASSERT.
        QListView* view = screen->view();
        const QRect rect = view->visualRect(screen->model().index(row));
        const QRect target = screen->delegate().partRect(rect, screen->model().at(row), part);
        ASSERT_FALSE(target.isEmpty());
        clickThroughWindow(view->viewport(), Qt::LeftButton, target.center());
        settle();
    }
};

TEST_F(SupplierBillsScreenTest, RowsNameTheBillAndSayWhereItStands) {
    // Fixes the zone so the queued case's "Added" date formats the same on every machine: 06:30
    // UTC is 12:00 in that zone, still the same day.
    testsupport::ScopedTimeZone zone("Asia/Kolkata");
    SupplierBillsModel model;
    // With Fatal reporting, any breach of the item-model contract during replace() aborts the
    // test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case {
        const char* name;
        Json scan;
        const char* title;
        const char* status;
    };
    // The title falls back from supplier_name to file_name to "Bill", and an empty supplier counts
    // as none. The ready status adds the item count (0 when absent), plus the invoice number only
    // when it is non-empty. "retrying" changes the text only while queued: the processing case
    // still reads "Reading…".
    const std::vector<Case> cases = {
        {"ready with supplier and number",
         Json::parse(R"({"id":1,"status":"done","supplier_name":"Shree Balaji","file_name":"a.pdf",
            "items_count":12,"invoice_no":"SB/7"})"),
         "Shree Balaji", "Ready to check · 12 items · SB/7"},
        {"ready without a count", Json::parse(R"({"id":2,"status":"done","file_name":"b.jpg"})"), "b.jpg",
         "Ready to check · 0 items"},
        {"ready with one item", Json::parse(R"({"id":3,"status":"done","items_count":1,"invoice_no":""})"),
         "Bill", "Ready to check · 1 items"},
        {"failed with its sentence", Json::parse(R"({"id":4,"status":"failed","error":"Too dark."})"), "Bill",
         "Too dark."},
        {"failed without", Json::parse(R"({"id":5,"status":"failed","supplier_name":""})"), "Bill",
         "Couldn't read this bill."},
        {"processing", Json::parse(R"({"id":6,"status":"processing","retrying":true})"), "Bill", "Reading…"},
        {"queued and retrying", Json::parse(R"({"id":7,"status":"queued","retrying":true})"), "Bill",
         "AI service busy, trying again by itself"},
        {"queued", Json::parse(R"({"id":8,"status":"queued","created_at":"2026-03-09T06:30:00Z"})"), "Bill",
         "Waiting to be read\nAdded 09 Mar 2026"},
    };
    QList<InvoiceScan> scans;
    for (const Case& c : cases)
        scans.append(InvoiceScan::fromJson(c.scan));
    model.replace(scans);
    // One row per case, in the same order.
    ASSERT_EQ(model.rowCount(), static_cast<int>(cases.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(cases[size_t(row)].name);
        EXPECT_EQ(model.index(row).data().toString(), QString::fromUtf8(cases[size_t(row)].title));
        EXPECT_EQ(model.index(row).data(SupplierBillsModel::StatusRole).toString(),
                  QString::fromUtf8(cases[size_t(row)].status));
    }
}

TEST_F(SupplierBillsScreenTest, ItReloadsEveryFiveSecondsWhileABillIsBeingRead) {
    const Json queued = scanJson(11, "queued");
    const Json done = scanJson(12, "done", {{"items_count", 3}});
    // The queued bill keeps the list pending.
    m_server.on("GET", "/invoices/scans", listReply(Json::array({queued, done})));
    SupplierBillsScreen* screen = openLoaded();
    ASSERT_TRUE(screen->scans().has_value());
    EXPECT_EQ(screen->model().rowCount(), 2);
    // A pending bill arms the reload timer at 5 s.
    EXPECT_TRUE(screen->isReloadPending());
    EXPECT_EQ(newestTimer().interval(), std::chrono::milliseconds(5000));
    // reloadOnce runs one reload; the bill is still queued, so the timer is armed again.
    reloadOnce(screen);
    EXPECT_TRUE(screen->isReloadPending());

    m_server.on("GET", "/invoices/scans", listReply(Json::array({scanJson(11, "failed"), done})));
    reloadOnce(screen);
    EXPECT_FALSE(screen->isReloadPending()) << "everything is done or failed";
    // One first load plus two reloads.
    EXPECT_EQ(requestCount("GET", "/invoices/scans"), 3u);
    EXPECT_EQ(m_timers.count(), 1u) << "one timer, restarted";
}

TEST_F(SupplierBillsScreenTest, AnEmptyQueueSaysSoAndSetsNoTimer) {
    // The empty reply leaves nothing pending, so no reload is set.
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    SupplierBillsScreen* screen = openLoaded();
    EXPECT_TRUE(m_win->find<QWidget>(QStringLiteral("billsEmpty"))->isVisible());
    EXPECT_FALSE(screen->view()->isVisible());
    EXPECT_FALSE(screen->isReloadPending());

    // Refresh, by its button and by F5, stands for pull-to-refresh.
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("refreshBills")));
    // The button and F5 each send one more GET.
    ASSERT_TRUE(waitFor([&] { return requestCount("GET", "/invoices/scans") == 2; }));
    QTest::keyClick(screen, Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return requestCount("GET", "/invoices/scans") == 3; }));
    // Refreshing an empty queue still sets no timer.
    EXPECT_FALSE(screen->isReloadPending());
}

TEST_F(SupplierBillsScreenTest, AFailedFirstLoadShowsItsSentenceAndKeepsTrying) {
    m_server.on("GET", "/invoices/scans", FakeReply::json(503, {{"message", "Down."}}));
    SupplierBillsScreen* screen = openLoaded();
    // The 503's own message is not shown; the screen uses a generic server sentence.
    EXPECT_EQ(bannerTexts(),
              QStringList{QStringLiteral("errorBanner: The server had a problem. Please try again.")});
    // With no list yet, the reload timer runs even though no bill is known to be pending.
    EXPECT_TRUE(screen->isReloadPending());

    m_server.on("GET", "/invoices/scans", listReply(Json::array({scanJson(1, "done")})));
    reloadOnce(screen);
    // A successful reload clears the banner.
    EXPECT_EQ(bannerTexts(), QStringList());
    EXPECT_EQ(screen->model().rowCount(), 1);

    // Once a list was shown a failed reload keeps it, without a banner.
    m_server.on("GET", "/invoices/scans", FakeReply::json(200, Json::object()).dropped());
    // Calls load() directly so the dropped answer has been handled before the checks.
    testsupport::awaitTask(screen->load());
    settle();
    // The offline error is recorded while the rows stay and no banner shows.
    EXPECT_EQ(screen->error(), InvoiceScanService::kOfflineMessage);
    EXPECT_EQ(bannerTexts(), QStringList());
    EXPECT_EQ(screen->model().rowCount(), 1);
    // The failed reload still arms the timer.
    EXPECT_TRUE(screen->isReloadPending());
}

TEST_F(SupplierBillsScreenTest, ABatchGoesOnPastARefusedFileAndReloadsTheList) {
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    // The handler counts uploads and numbers each reply's scan from 701. The banner is read while
    // the first upload waits at the gate.
    auto uploads = std::make_shared<std::atomic<int>>(0);
    m_server.on("POST", "/invoices/scan", [uploads, gate = m_gate](const RecordedRequest&) {
        const int n = ++*uploads;
        gate->pass();
        return FakeReply::json(201, {{"scan", scanJson(700 + n, "queued")}});
    });
    SupplierBillsScreen* screen = openLoaded();
    const QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray::number(3);
    // The .heic file sits between two PDFs to show that the batch goes on past it.
    m_picker->manyAnswers.push_back({writeFile(QStringLiteral("first.pdf"), pdf),
                                     writeFile(QStringLiteral("second.heic"), pdf),
                                     writeFile(QStringLiteral("third.pdf"), pdf)});
    // Set before the batch so the reload that follows it gets these two rows.
    m_server.on("GET", "/invoices/scans",
                listReply(Json::array({scanJson(703, "queued"), scanJson(701, "queued")})));

    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("addBills")));
    ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == 1; }));
    settle();
    // The count covers all three picked files, the refused one included.
    EXPECT_EQ(bannerTexts(), QStringList{QStringLiteral("progressBanner: Uploaded 0 of 3…")});
    EXPECT_FALSE(m_win->find<KitButton>(QStringLiteral("addBills"))->isEnabled()) << "one batch at a time";
    m_gate->open();
    // progress() clears when the batch ends, and the reload brings in two rows.
    ASSERT_TRUE(waitFor([&] { return !screen->progress() && screen->model().rowCount() == 2; }));
    settle();
    // Two uploads: the .heic file made no request and the third file still went.
    EXPECT_EQ(*uploads, 2);
    // Each failure reads "file name: sentence".
    EXPECT_EQ(screen->failures(),
              QStringList{QStringLiteral("second.heic: Choose a JPG, PNG or WebP photo, or a PDF.")});
    EXPECT_EQ(bannerTexts(), QStringList{QStringLiteral(
                                 "failureBanner: second.heic: Choose a JPG, PNG or WebP photo, or a PDF.")});
    EXPECT_TRUE(m_win->find<KitButton>(QStringLiteral("addBills"))->isEnabled());
    const auto sent = m_server.requestsTo("POST", "/invoices/scan");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].files.at(0).fileName, "first.pdf");
    EXPECT_EQ(sent[1].files.at(0).fileName, "third.pdf");
    // The picker's filter lists these extensions, in this order.
    EXPECT_EQ(m_picker->lastTypes.at(0).extensions,
              (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                           QStringLiteral("webp"), QStringLiteral("pdf")}));
}

TEST_F(SupplierBillsScreenTest, TheBannerCountsTheFilesOfABatch) {
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    // answering holds each upload until allow() lets one through.
    m_server.on("POST", "/invoices/scan",
                m_gate->answering(FakeReply::json(201, {{"scan", scanJson(9, "queued")}})));
    SupplierBillsScreen* screen = openLoaded();
    auto finished = std::make_shared<bool>(false);
    QCoro::Task<> batch = uploadPdfs(screen, 4, finished);
    // While file `sent` waits, the banner counts the files already done: with file 1 waiting it
    // shows "0 of 4".
    for (int sent = 1; sent <= 4; ++sent) {
        SCOPED_TRACE(sent);
        ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == sent; }));
        settle();
        EXPECT_EQ(bannerTexts(),
                  QStringList{QStringLiteral("progressBanner: Uploaded %1 of 4…").arg(sent - 1)});
        m_gate->allow();
    }
    // finished turns true once the awaited batch has returned.
    ASSERT_TRUE(waitFor([&] { return *finished; }));
    settle();
    EXPECT_EQ(bannerTexts(), QStringList()) << "the banner goes with the batch";
    EXPECT_EQ(screen->failures(), QStringList());
}

// The navigator deletes a closed screen only later, from the event loop. Here the answer to the file
// being sent comes while the closed screen still exists (the order that sent the next file), and no
// further file goes out.
TEST_F(SupplierBillsScreenTest, ClosingTheScreenDuringABatchStopsAfterTheFileBeingSent) {
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    m_server.on("POST", "/invoices/scan",
                m_gate->answering(FakeReply::json(201, {{"scan", scanJson(9, "queued")}})));
    // The QPointer shows when the closed screen is actually deleted.
    QPointer<SupplierBillsScreen> screen = openLoaded();
    auto finished = std::make_shared<bool>(false);
    QCoro::Task<> batch = uploadPdfs(screen, 3, finished);
    ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == 1; }));
    // Closes the screen while its first file waits at the gate.
    m_win->nav->maybePop();
    settle();
    ASSERT_FALSE(screen.isNull()) << "closed, not yet deleted";
    m_gate->open();
    // Events run but deferred deletes do not, so the held answer arrives while the screen still
    // exists.
    ASSERT_TRUE(waitForEventsOnly([&] { return *finished; }));
    EXPECT_FALSE(screen.isNull()) << "the answer came before the screen was deleted";
    // Only the file in flight was sent; neither of the other two went out.
    EXPECT_EQ(requestCount("POST", "/invoices/scan"), 1u);
    // Plain waitFor runs deferred deletes, so the screen is deleted now.
    EXPECT_TRUE(waitFor([&] { return screen.isNull(); }));
}

TEST_F(SupplierBillsScreenTest, RemovingWhileOfflineSaysSoAndTheRowStays) {
    const Json failed = scanJson(31, "failed", {{"error", "Too dark."}, {"can_retry", true}});
    m_server.on("GET", "/invoices/scans", listReply(Json::array({failed})));
    // Remove's close request gets a dropped answer.
    m_server.on("POST", "/invoices/scan/31/close", FakeReply::json(200, Json::object()).dropped());
    SupplierBillsScreen* screen = openLoaded();
    ASSERT_EQ(screen->model().rowCount(), 1);
    const size_t loads = requestCount("GET", "/invoices/scans");
    clickRow(screen, 0, SupplierBillDelegate::Part::remove);
    // Remove reloads the list even when the close fails; the test waits for that reload.
    ASSERT_TRUE(waitFor([&] { return requestCount("GET", "/invoices/scans") > loads; }));
    settle();
    // The server never confirmed, so the row stays.
    EXPECT_EQ(barText(), QStringLiteral("Couldn't reach the server. Please try again."));
    EXPECT_EQ(screen->model().rowCount(), 1);

    // A refusal says the same; a 204 takes the bill off the list.
    m_server.on("POST", "/invoices/scan/31/close", FakeReply::json(409, {{"message", "Busy."}}));
    testsupport::awaitTask(screen->remove(screen->model().at(0)));
    // A 409 gives the same generic sentence, not "Busy.".
    EXPECT_EQ(barText(), QStringLiteral("Couldn't reach the server. Please try again."));
    m_server.on("POST", "/invoices/scan/31/close", FakeReply::empty(204));
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    // remove() is called directly with the row's scan. The 204 followed by the empty list empties
    // the model.
    testsupport::awaitTask(screen->remove(screen->model().at(0)));
    settle();
    EXPECT_EQ(screen->model().rowCount(), 0);
    // The close request sends an empty body.
    EXPECT_EQ(m_server.requestsTo("POST", "/invoices/scan/31/close").back().body, "");
}

TEST_F(SupplierBillsScreenTest, TryAgainShowsOnlyForABillThatMayBeReadAgain) {
    const Json retryable = scanJson(41, "failed", {{"can_retry", true}});
    const Json final = scanJson(42, "failed", {{"can_retry", false}});
    m_server.on("GET", "/invoices/scans", listReply(Json::array({retryable, final})));
    m_server.on("POST", "/invoices/scan/41/retry", FakeReply::json(200, {{"scan", scanJson(41, "queued")}}));
    SupplierBillsScreen* screen = openLoaded();
    // The rect of the second row, the bill that may not be retried.
    const QRect second = screen->view()->visualRect(screen->model().index(1));
    // Its delegate draws no "Try again" there.
    EXPECT_TRUE(screen->delegate()
                    .partRect(second, screen->model().at(1), SupplierBillDelegate::Part::retry)
                    .isEmpty());
    EXPECT_FALSE(screen->delegate()
                     .partRect(second, screen->model().at(1), SupplierBillDelegate::Part::remove)
                     .isEmpty());

    // After the retry the list shows bill 41 queued again.
    m_server.on("GET", "/invoices/scans", listReply(Json::array({scanJson(41, "queued"), final})));
    clickRow(screen, 0, SupplierBillDelegate::Part::retry);
    ASSERT_TRUE(
        waitFor([&] { return screen->model().rowCount() == 2 && screen->model().at(0).isPending(); }));
    EXPECT_EQ(m_server.requestsTo("POST", "/invoices/scan/41/retry").size(), 1u);
    // A pending row arms the reload timer.
    EXPECT_TRUE(screen->isReloadPending());

    m_server.on("POST", "/invoices/scan/42/retry", FakeReply::json(422, {{"message", "Cannot retry."}}));
    // Calls retry() directly on the bill the server refuses; the 422's message goes to the bar.
    testsupport::awaitTask(screen->retry(screen->model().at(1)));
    EXPECT_EQ(barText(), QStringLiteral("Cannot retry."));
}

TEST_F(SupplierBillsScreenTest, AReadyBillOpensForReviewAndTheListReloadsAfterwards) {
    const Json ready = scanJson(51, "done", {{"items_count", 2}, {"supplier_name", "Shree Balaji Pharma"}});
    const Json queued = scanJson(52, "queued");
    m_server.on("GET", "/invoices/scans", listReply(Json::array({ready, queued})));
    Json fetched = ready;
    fetched["result"] = readingJson({"Dolo 650", "Pan 40"});
    // The ready row opens the full scan fetched by id, whose result gives two lines.
    m_server.on("GET", "/invoices/scan/51", FakeReply::json(200, {{"scan", fetched}}));
    // A 404 route for the queued bill, so any fetch it made would be counted.
    m_server.on("GET", "/invoices/scan/52", FakeReply::json(404, Json::object()));
    SupplierBillsScreen* screen = openLoaded();

    // A bill still being read does not react to a tap.
    clickRow(screen, 1, SupplierBillDelegate::Part::row);
    EXPECT_EQ(requestCount("GET", "/invoices/scan/52"), 0u);

    clickRow(screen, 0, SupplierBillDelegate::Part::row);
    // Opening pushes an InvoiceScanScreen, found here as the top page.
    ASSERT_TRUE(waitFor([&] { return qobject_cast<InvoiceScanScreen*>(topPage()) != nullptr; }));
    settle();
    auto* scan = qobject_cast<InvoiceScanScreen*>(topPage());
    EXPECT_EQ(scan->stage(), InvoiceScanScreen::Stage::review);
    EXPECT_EQ(scan->draft()->lines.size(), 2);
    EXPECT_EQ(&scan->service(), m_scans.get()) << "the queue's service";
    const size_t loads = requestCount("GET", "/invoices/scans");
    m_win->nav->maybePop();
    // Leaving the review asks first, and "Discard" answers; back on the queue, the list reloads.
    answer(QStringLiteral("Discard"));
    ASSERT_TRUE(waitFor([&] { return requestCount("GET", "/invoices/scans") > loads; }));

    // A bill closed meanwhile opens nothing.
    m_server.on("GET", "/invoices/scan/51", FakeReply::json(404, Json::object()));
    // check() on the ready row now meets a 404: the bar says so and the queue stays on top.
    testsupport::awaitTask(screen->check(screen->model().at(0)));
    settle();
    EXPECT_EQ(barText(), QStringLiteral("This scan was not found. Please scan the invoice again."));
    EXPECT_EQ(topPage(), screen);
}

// The bills go by the keyboard as by the mouse: Tab comes in on a bill in sight and rings it, Down
// moves it, Enter and Space open the ready bill a click opens, a held Enter once.
TEST_F(SupplierBillsScreenTest, TheBillsRingTheirRowAndOpenAReadyBillByTheKeys) {
    Json scans = Json::array();
    // Each bill's reading has its own first item ("Item 61", …), so the supplier lambda can tell
    // which bill opened.
    for (const int id : {61, 62, 63}) {
        const Json ready =
            scanJson(id, "done", {{"items_count", 1}, {"supplier_name", "Supplier " + std::to_string(id)}});
        scans.push_back(ready);
        Json fetched = ready;
        fetched["result"] = readingJson({"Item " + std::to_string(id)});
        m_server.on("GET", "/invoices/scan/" + std::to_string(id), FakeReply::json(200, {{"scan", fetched}}));
    }
    m_server.on("GET", "/invoices/scans", listReply(scans));
    SupplierBillsScreen* screen = openLoaded();
    // Each bill closed reads the list again: the keys go on once it has come.
    int closed = 0;
    int readAgain = 0;
    const int depth = m_win->nav->depth();
    // Counts returns to the queue's own depth, one per closed bill.
    QObject::connect(m_win->nav, &Navigator::stackChanged, screen, [&] {
        if (m_win->nav->depth() == depth)
            ++closed;
    });
    // Each reload resets the model, so readAgain counts reloads.
    QObject::connect(&screen->model(), &QAbstractItemModel::modelReset, screen, [&] { ++readAgain; });
    // Returns only once there have been at least as many reloads as closes.
    const auto settled = [&] {
        settle();
        ASSERT_TRUE(waitForEventsOnly([&] { return readAgain >= closed; }));
        settle();
    };
    // Returns the opened form's first line name, or an empty string for any other page.
    const auto supplier = [](const QWidget* page) {
        const auto* scan = qobject_cast<const InvoiceScanScreen*>(page);
        return scan && scan->draft() && !scan->draft()->lines.isEmpty() ? scan->draft()->lines.front().name
                                                                        : QString();
    };
    // The helper walks the rows by the keys, opening and closing bills through these callbacks.
    testsupport::goThroughRowsByKeys(*screen->view(), *m_win->nav, settled, supplier);
}

// A failed bill's "Try again" and "Remove" are the keyboard's too: Down from a ready bill (ringed whole)
// rings the failed bill's first button, Right and Tab go to "Remove", and Enter or Space presses the
// ringed one; a bill that may not be read again has "Remove" alone.
TEST_F(SupplierBillsScreenTest, TryAgainAndRemoveAreReachedAndPressedByTheKeys) {
    const Json ready = scanJson(71, "done", {{"items_count", 2}});
    const Json retryable = scanJson(72, "failed", {{"can_retry", true}});
    const Json final = scanJson(73, "failed", {{"can_retry", false}});
    m_server.on("GET", "/invoices/scans", listReply(Json::array({ready, retryable, final})));
    m_server.on("POST", "/invoices/scan/72/retry", FakeReply::json(200, {{"scan", scanJson(72, "queued")}}));
    m_server.on("POST", "/invoices/scan/72/close", FakeReply::empty(204));
    m_server.on("POST", "/invoices/scan/73/close", FakeReply::empty(204));
    SupplierBillsScreen* screen = openLoaded();
    QListView* view = screen->view();
    QWindow* window = m_win->window->windowHandle();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testsupport::tapKey(window, key, modifiers);
        settle();
    };
    // Stop numbers of the two buttons, as ringedStop reports them.
    const auto retry = int(SupplierBillDelegate::Part::retry);
    const auto remove = int(SupplierBillDelegate::Part::remove);

    // Gives the list focus as Tab would.
    view->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(testsupport::ringedStop(*view), RowButtons::kWholeRow);
    press(Qt::Key_Right);
    EXPECT_EQ(testsupport::ringedStop(*view), RowButtons::kWholeRow) << "a ready bill has no buttons";
    press(Qt::Key_Down);
    EXPECT_EQ(testsupport::ringedStop(*view), retry);
    press(Qt::Key_Right);
    EXPECT_EQ(testsupport::ringedStop(*view), remove);
    // Left goes back to "Try again", then Tab moves the ring to "Remove" while focus stays in the
    // list.
    press(Qt::Key_Left);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(testsupport::ringedStop(*view), remove);
    // Row 2 may not be retried, so Down lands on its only button.
    press(Qt::Key_Down);
    EXPECT_EQ(testsupport::ringedStop(*view), remove);
    press(Qt::Key_Left);
    EXPECT_EQ(testsupport::ringedStop(*view), remove) << "no Try again on this one";
    // Up to row 1, then Left back to its "Try again".
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    ASSERT_EQ(testsupport::ringedStop(*view), retry);

    // After the retry the list shows bill 72 queued.
    m_server.on("GET", "/invoices/scans", listReply(Json::array({ready, scanJson(72, "queued"), final})));
    const size_t loads = requestCount("GET", "/invoices/scans");
    // Return presses the ringed "Try again": one retry request and no close.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return requestCount("GET", "/invoices/scans") > loads; }));
    settle();
    EXPECT_EQ(m_server.requestsTo("POST", "/invoices/scan/72/retry").size(), 1u);
    EXPECT_TRUE(m_server.requestsTo("POST", "/invoices/scan/72/close").empty());

    // Focus stays in the list through the reload.
    ASSERT_EQ(QApplication::focusWidget(), view);
    press(Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), 2);
    ASSERT_EQ(testsupport::ringedStop(*view), remove);
    m_server.on("GET", "/invoices/scans", listReply(Json::array({ready, scanJson(72, "queued")})));
    // Space presses "Remove" on bill 73, and the new list has two rows.
    press(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return screen->model().rowCount() == 2; }));
    EXPECT_EQ(m_server.requestsTo("POST", "/invoices/scan/73/close").size(), 1u);
    EXPECT_TRUE(m_server.requestsTo("POST", "/invoices/scan/72/close").empty());
}

// A bill removed by the keys goes with its "Remove": the keys go on to the "Remove" of the bill that
// took its place in the list read anew (not its "Try again", the first button), else of the bill before;
// with no bill left, to the page.
TEST_F(SupplierBillsScreenTest, ABillRemovedByTheKeysHandsThemToTheNextBillsRemove) {
    std::vector<Json> bills;
    for (int id = 81; id <= 84; ++id) {
        bills.push_back(scanJson(id, "failed", {{"can_retry", true}}));
        m_server.on("POST", "/invoices/scan/" + std::to_string(id) + "/close", FakeReply::empty(204));
    }
    // Builds the list from `bills` as it stands when called, so each removal changes what the
    // server answers next.
    const auto list = [&bills] {
        Json rows = Json::array();
        for (const Json& bill : bills)
            rows.push_back(bill);
        return rows;
    };
    m_server.on("GET", "/invoices/scans", listReply(list()));
    SupplierBillsScreen* screen = openLoaded();
    QListView* view = screen->view();
    QWindow* window = m_win->window->windowHandle();
    const auto press = [&](Qt::Key key) {
        testsupport::tapKey(window, key);
        settle();
    };
    // Space on the ringed "Remove" of row `row`, with the list the server then gives.
    const auto removeByTheKeys = [&](size_t row) {
        // Removes the bill from the server's list before the key press so the reload after the
        // close sees it gone. Returns the wait's result instead of ASSERTing, since ASSERT cannot
        // be used in a lambda that returns bool.
        bills.erase(bills.begin() + std::ptrdiff_t(row));
        m_server.on("GET", "/invoices/scans", listReply(list()));
        press(Qt::Key_Space);
        const bool done = waitFor([&] { return screen->model().rowCount() == int(bills.size()); });
        settle();
        return done;
    };
    const auto remove = int(SupplierBillDelegate::Part::remove);

    view->setFocus(Qt::TabFocusReason);
    // Down from row 0 rings row 1's first button, "Try again"; Right moves the ring to "Remove".
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    ASSERT_EQ(view->currentIndex().row(), 1);
    ASSERT_EQ(testsupport::ringedStop(*view), remove);
    // Bills 81, 83 and 84 remain, and 83 took row 1.
    ASSERT_TRUE(removeByTheKeys(1));
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->currentIndex().row(), 1) << "the bill that took its place";
    EXPECT_EQ(testsupport::ringedStop(*view), remove);
    // Row 2 is the last bill, 84.
    press(Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), 2);
    // With the last bill gone the ring goes to the bill before it, 83 in row 1.
    ASSERT_TRUE(removeByTheKeys(2));
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->currentIndex().row(), 1) << "the last gone: the bill before";
    EXPECT_EQ(testsupport::ringedStop(*view), remove);
    // Removing 83 and then 81 empties the list.
    ASSERT_TRUE(removeByTheKeys(1));
    ASSERT_TRUE(removeByTheKeys(0));
    // With no bill left, focus stays on the page but leaves the list.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(screen->isAncestorOf(focused));
    EXPECT_NE(focused, view);
}

TEST_F(SupplierBillsScreenTest, TypeABillInsteadOpensTheManualForm) {
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    openLoaded();
    // "Type a bill instead" opens the manual form.
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("typeBill")));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<InvoiceScanScreen*>(topPage()) != nullptr; }));
    auto* scan = qobject_cast<InvoiceScanScreen*>(topPage());
    EXPECT_TRUE(scan->isManual());
    EXPECT_EQ(scan->title(), QStringLiteral("Enter supplier bill"));
}

TEST_F(SupplierBillsScreenTest, APickerThatCannotOpenSaysSo) {
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    SupplierBillsScreen* screen = openLoaded();
    // Set after the first load, so only addBills meets the failing picker.
    m_picker->failure = QStringLiteral("no portal");
    testsupport::LogCapture logs;
    testsupport::awaitTask(screen->addBills());
    EXPECT_EQ(barText(), QStringLiteral("Could not open the picker."));
    // The reason goes to the log, and no upload was attempted.
    EXPECT_TRUE(logs.joined().contains(QStringLiteral("[SupplierBills] pick failed: no portal")));
    EXPECT_EQ(requestCount("POST", "/invoices/scan"), 0u);
}

// After a pick in the file dialog the window has the keys again and "Add bills" the focus once the
// batch is sent: Tab goes on from it, and in the form opened next.
TEST_F(SupplierBillsScreenTest, AfterAPickTheWindowHasTheKeysAndAddBillsTheFocus) {
    m_server.on("GET", "/invoices/scans", listReply(Json::array()));
    m_server.on("POST", "/invoices/scan", FakeReply::json(201, {{"scan", scanJson(9, "queued")}}));
    SupplierBillsScreen* screen = openLoaded();
    // The fake picker shows a real platform dialog, which takes activation from the window.
    m_picker->showsDialog = true;
    m_picker->manyAnswers.push_back({writeFile(QStringLiteral("bill.pdf"), QByteArray("%PDF-1.4"))});
    QWindow* window = m_win->window->windowHandle();
    auto* add = m_win->find<QWidget>(QStringLiteral("addBills"));
    add->setFocus(Qt::TabFocusReason);
    // Return on the focused "Add bills" opens the picker.
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return testsupport::shownPlatformDialog() != nullptr; }));
    EXPECT_NE(QApplication::activeWindow(), m_win->window.get());
    // Accepting picks the queued file, which is then uploaded.
    testsupport::shownPlatformDialog()->accept();
    ASSERT_TRUE(waitFor([&] { return requestCount("POST", "/invoices/scan") == 1 && !screen->progress(); }));
    // Once the file is sent, the window is active again and "Add bills" has focus.
    EXPECT_TRUE(waitFor([&] {
        return QApplication::activeWindow() == m_win->window.get() && QApplication::focusWidget() == add;
    }));

    // Tab from "Add bills" reaches "Type a bill instead".
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_win->find<QWidget>(QStringLiteral("typeBill")));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<InvoiceScanScreen*>(topPage()) != nullptr; }));
    QWidget* opensOn = nullptr;
    // Waits until focus lands inside the opened form.
    ASSERT_TRUE(waitFor([&] {
        opensOn = QApplication::focusWidget();
        return opensOn && topPage()->isAncestorOf(opensOn);
    }));
    // Tab then moves focus on within the form.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), opensOn);
    EXPECT_TRUE(topPage()->isAncestorOf(QApplication::focusWidget()));
}
