// Grabs of the invoice scan screen and the supplier bills queue at a phone-like and a desktop width,
// for review (a program, not a test run): QUILLORA_SCREENSHOT_DIR=<folder> import_screenshots
// Without the variable they go to the test's temporary folder.
#include "ImportFixture.h"

#include "presentation/screens/import/InvoiceScanScreen.h"
#include "presentation/screens/import/SupplierBillsScreen.h"
#include "presentation/widgets/AdaptiveLayout.h"

#include <QDir>

class ImportScreenshots : public ImportFixture {
protected:
    // Settles the UI and waits a further 80 ms, then captures the whole window. The folder comes
    // from the environment variable, or else a "shots" folder under the fixture's temporary
    // database folder. mkpath creates it first, because saving into a missing folder fails.
    // grab("pick", 600) writes pick-600.png, and a failed save is reported without stopping the
    // run.
    void grab(const QString& name, int width) {
        settle();
        QTest::qWait(80);
        const QString dir =
            qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath(QStringLiteral("shots")));
        QDir().mkpath(dir);
        EXPECT_TRUE(
            m_win->window->grab().save(QDir(dir).filePath(name + QStringLiteral("-%1.png").arg(width))));
    }

    // Routes the page through the adaptive layout at its wide width and pushes the result,
    // discarding push's return value. The cast back to T is unchecked, so callers must pass a page
    // of that type.
    template <class T> T* push(QWidget* page) {
        static_cast<void>(
            m_win->nav->push(AdaptiveLayout::route(m_win->root, page, AdaptiveLayout::kWideWidth)));
        settle();
        return static_cast<T*>(page);
    }

    // With no JSON, the request carries no scan, which is the state grabbed as "pick". Given JSON,
    // it is parsed into the request so the screen opens on that scan.
    InvoiceScanScreen* scanScreen(std::optional<Json> scan = std::nullopt) {
        InvoiceScanRequest request;
        if (scan)
            request.scan = InvoiceScan::fromJson(*scan);
        return push<InvoiceScanScreen>(
            m_screens->create(ScreenId::InvoiceScan, QVariant::fromValue(request)));
    }

    // Pops back to the first page after each grab, so every state is pushed onto the same stack
    // and no earlier screen shows in the next capture.
    void closeTop() {
        m_win->nav->popUntilFirst();
        settle();
    }
};

TEST_F(ImportScreenshots, ScanScreenAndQueue) {
    for (const int width : {600, 1280}) {
        showWindow(width, 900);

        scanScreen();
        grab(QStringLiteral("pick"), width);
        closeTop();

        InvoiceScanScreen* retryable = scanScreen(
            scanJson(81, "failed",
                     {{"error", "The photo is too blurred to read the batch numbers. Try a sharper photo."},
                      {"can_retry", true}}));
        grab(QStringLiteral("pick-error"), width);
        closeTop();
        static_cast<void>(retryable);

        scanScreen();
        goOffline();
        grab(QStringLiteral("pick-offline"), width);
        // The sync is awaited before the screen closes, so it has finished before the next state
        // is built.
        testsupport::awaitTask(m_sync->syncNow());
        closeTop();

        scanScreen(scanJson(82, "processing"));
        grab(QStringLiteral("reading"), width);
        closeTop();

        scanScreen(scanJson(83, "queued", {{"retrying", true}}));
        grab(QStringLiteral("trying-again"), width);
        closeTop();

        // Registered before the screen opens, so the one poll pollOnce makes for scan 84 gets a
        // 404, and the grab records the queued screen after it.
        m_server.on("GET", "/invoices/scan/84", FakeReply::json(404, Json::object()));
        InvoiceScanScreen* waiting = scanScreen(scanJson(84, "queued"));
        pollOnce(waiting);
        grab(QStringLiteral("still-waiting"), width);
        closeTop();

        scanScreen(scanJson(85, "done", {{"result", readingJson({"Dolo 650", "Azithral 500", "Pan 40"})}}));
        grab(QStringLiteral("read-lines"), width);
        closeTop();

        // Six scans cover queued, queued while retrying, processing, done, failed with retry and
        // failed without, so one grab shows every row state.
        const Json scans = Json::array(
            {scanJson(90, "queued", {{"file_name", "IMG_2041.jpg"}, {"created_at", "2026-03-10T06:12:00Z"}}),
             scanJson(91, "queued", {{"file_name", "Cipla March.pdf"}, {"retrying", true}}),
             scanJson(92, "processing",
                      {{"file_name", "Medplus 0310.pdf"}, {"created_at", "2026-03-10T05:40:00Z"}}),
             scanJson(93, "done",
                      {{"supplier_name", "Shree Balaji Pharma Distributors"},
                       {"items_count", 14},
                       {"invoice_no", "SBP/1042"},
                       {"created_at", "2026-03-09T11:05:00Z"}}),
             scanJson(94, "failed",
                      {{"file_name", "crumpled bill.jpg"},
                       {"error", "The photo is too blurred to read."},
                       {"can_retry", true}}),
             scanJson(95, "failed", {{"file_name", "notes.pdf"}, {"error", "This is not an invoice."}})});
        m_server.on("GET", "/invoices/scans", FakeReply::json(200, {{"scans", scans}}));
        // Each upload reply is held back 3 s, which keeps the batch running for the
        // queue-uploading grab.
        m_server.on("POST", "/invoices/scan",
                    FakeReply::json(201, {{"scan", scanJson(96, "queued")}}).after(std::chrono::seconds(3)));
        auto* queue = push<SupplierBillsScreen>(m_screens->create(ScreenId::SupplierBills));
        ASSERT_TRUE(waitFor([&] { return queue->scans().has_value(); }));
        grab(QStringLiteral("queue"), width);
        QList<PickedFile> files{
            PickedFile::ofBytes(QStringLiteral("stock list.xlsx"), QByteArray("PK")),
            PickedFile::ofBytes(QStringLiteral("Alkem 0311.pdf"), QByteArray("%PDF-1.4")),
            PickedFile::ofBytes(QStringLiteral("Alkem 0312.pdf"), QByteArray("%PDF-1.4"))};
        bool finished = false;
        // The lambda captures files and finished by reference, so the task object batch must
        // outlive the wait for finished below.
        auto run = [&]() -> QCoro::Task<> {
            co_await queue->upload(std::move(files), true);
            finished = true;
        };
        QCoro::Task<> batch = run();
        ASSERT_TRUE(waitFor([&] { return requestCount("POST", "/invoices/scan") >= 1; }));
        grab(QStringLiteral("queue-uploading"), width);
        closeTop();
        // The upload keeps running after its page closes, and the 10 s limit leaves room above the
        // 3 s reply delay.
        ASSERT_TRUE(waitFor([&] { return finished; }, 10000));
        // Clearing recorded requests and answering with an empty list gives the queue-empty grab,
        // and keeps one width's request counts out of the next.
        m_server.clearRequests();
        m_server.on("GET", "/invoices/scans", FakeReply::json(200, {{"scans", Json::array()}}));
        push<SupplierBillsScreen>(m_screens->create(ScreenId::SupplierBills));
        // The pushed page is not kept, so a fixed 300 ms lets the empty reply arrive instead of
        // polling scans().
        QTest::qWait(300);
        grab(QStringLiteral("queue-empty"), width);
        closeTop();
    }
}
