// Grabs of the invoice scan screen and the supplier bills queue at a phone-like and a desktop width,
// for review (a program, not a test run): QUILLORA_SCREENSHOT_DIR=<folder> import_screenshots
// Without the variable they go to the test's temporary folder.
#include "ImportFixture.h"

#include "core/Spawn.h"

#include "presentation/screens/invoices/InvoiceLineEditor.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/SupplierBillsScreen.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "support/ShotTheme.h"

#include <QCoroSignal>
#include <QDir>
#include <QPushButton>

// Adds what each grab needs on top of the fixture: pushing a page the way the app routes it,
// building the scan screen from an optional server scan, saving the window as a PNG, and returning
// to the first page between states.
class ImportScreenshots : public ImportFixture {
protected:
    // Settles pending events and then waits 80 ms more so late repaints land before the capture.
    // The file name joins the state and the width, e.g. "pick" at width 600 becomes pick-600.png,
    // so both widths of one state sit side by side. The folder comes from the environment
    // variable, else a shots folder beside the temporary database, and mkpath creates it when
    // missing.
    void grab(const QString& name, int width) {
        settle();
        QTest::qWait(80);
        const QString dir =
            qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath(QStringLiteral("shots")));
        QDir().mkpath(dir);
        EXPECT_TRUE(
            m_win->window->grab().save(QDir(dir).filePath(name + QStringLiteral("-%1.png").arg(width))));
    }

    // Wraps the page with AdaptiveLayout::route at the wide width and pushes it on the window's
    // navigator, discarding what push returns. The cast back to T does no check, so the caller
    // must name the page's real type.
    template <class T> T* push(QWidget* page) {
        static_cast<void>(
            m_win->nav->push(AdaptiveLayout::route(m_win->root, page, AdaptiveLayout::kWideWidth)));
        settle();
        return static_cast<T*>(page);
    }

    // Without a scan the request stays default, which gives the picking state; with one, the JSON
    // goes through InvoiceScan::fromJson as a server answer would, so the screen opens in that
    // scan's state.
    InvoiceScanScreen* scanScreen(std::optional<Json> scan = std::nullopt) {
        InvoiceScanRequest request;
        if (scan)
            request.scan = InvoiceScan::fromJson(*scan);
        return push<InvoiceScanScreen>(
            m_screens->create(ScreenId::InvoiceScan, QVariant::fromValue(request)));
    }

    // Pops back to the first page so every state starts from the same depth; settling lets the
    // popped page finish before the next push.
    void closeTop() {
        m_win->nav->popUntilFirst();
        settle();
    }
};

// Each width repeats the same sequence, so every state is grabbed at a phone-like 600 and a
// desktop 1280 width.
TEST_F(ImportScreenshots, ScanScreenAndQueue) {
    testsupport::applyShotTheme();
    for (const int width : {600, 1280}) {
        showWindow(width, 900);

        scanScreen();
        grab(QStringLiteral("pick"), width);
        closeTop();

        // A failed scan that allows a retry, shown with its error text; the pointer is kept only
        // to be cast to void below.
        InvoiceScanScreen* retryable = scanScreen(
            scanJson(81, "failed",
                     {{"error", "The photo is too blurred to read the batch numbers. Try a sharper photo."},
                      {"can_retry", true}}));
        grab(QStringLiteral("pick-error"), width);
        closeTop();
        static_cast<void>(retryable);

        scanScreen();
        // goOffline's one run reports offline before the grab; the syncNow awaited afterwards is a
        // later run, which ends idle, so the states after this one are not shown offline.
        goOffline();
        grab(QStringLiteral("pick-offline"), width);
        testsupport::awaitTask(m_sync->syncNow());
        closeTop();

        scanScreen(scanJson(82, "processing"));
        grab(QStringLiteral("reading"), width);
        closeTop();

        scanScreen(scanJson(83, "queued", {{"retrying", true}}));
        grab(QStringLiteral("trying-again"), width);
        closeTop();

        // The poll for scan 84 answers 404, so after pollOnce fires the screen's timer and the
        // answer is handled, the screen shows that it is still waiting.
        m_server.on("GET", "/invoices/scan/84", FakeReply::json(404, Json::object()));
        InvoiceScanScreen* waiting = scanScreen(scanJson(84, "queued"));
        pollOnce(waiting);
        grab(QStringLiteral("still-waiting"), width);
        closeTop();

        scanScreen(scanJson(85, "done", {{"result", readingJson({"Dolo 650", "Azithral 500", "Pan 40"})}}));
        grab(QStringLiteral("read-lines"), width);
        closeTop();

        // Six scans covering queued, retrying, processing, done, failed with a retry and failed
        // without one, so a single grab of the queue shows every kind of row.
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
        // The upload answer is held three seconds, so the grab taken once the first POST has
        // arrived catches the queue mid-upload.
        m_server.on("POST", "/invoices/scan",
                    FakeReply::json(201, {{"scan", scanJson(96, "queued")}}).after(std::chrono::seconds(3)));
        auto* queue = push<SupplierBillsScreen>(m_screens->create(ScreenId::SupplierBills));
        // Grabs only after the queue's first load has produced a list.
        ASSERT_TRUE(waitFor([&] { return queue->scans().has_value(); }));
        grab(QStringLiteral("queue"), width);
        // Three picked files given as bytes; the coroutine sets finished once upload returns, so
        // the test can wait for the whole batch even after the page is popped.
        QList<PickedFile> files{
            PickedFile::ofBytes(QStringLiteral("stock list.xlsx"), QByteArray("PK")),
            PickedFile::ofBytes(QStringLiteral("Alkem 0311.pdf"), QByteArray("%PDF-1.4")),
            PickedFile::ofBytes(QStringLiteral("Alkem 0312.pdf"), QByteArray("%PDF-1.4"))};
        bool finished = false;
        auto run = [&]() -> QCoro::Task<> {
            co_await queue->upload(std::move(files), true);
            finished = true;
        };
        QCoro::Task<> batch = run();
        ASSERT_TRUE(waitFor([&] { return requestCount("POST", "/invoices/scan") >= 1; }));
        grab(QStringLiteral("queue-uploading"), width);
        closeTop();
        // The page is already closed, but the batch is still awaited to its end, delayed replies
        // included, before the request log is cleared and an empty list is served.
        ASSERT_TRUE(waitFor([&] { return finished; }));
        m_server.clearRequests();
        m_server.on("GET", "/invoices/scans", FakeReply::json(200, {{"scans", Json::array()}}));
        push<SupplierBillsScreen>(m_screens->create(ScreenId::SupplierBills));
        // A fixed 300 ms wait rather than a condition, giving the empty list time to load before
        // the grab.
        QTest::qWait(300);
        grab(QStringLiteral("queue-empty"), width);
        closeTop();
    }
}

namespace {

// One item as the reader returns it, with fixed pack, tax percent and HSN; the free quantity is 1
// only above 5, e.g. quantity 10 gets one free and 4 gets none.
Json shotItem(const std::string& name, const std::string& maker, const std::string& batch, int quantity,
              double mrp, double rate, const std::string& expiry = "2028-01") {
    return Json{{"product_name", name},
                {"manufacturer", maker},
                {"pack", "1x10"},
                {"batch_no", batch},
                {"expiry_date", expiry},
                {"quantity", quantity},
                {"mrp", mrp},
                {"purchase_rate", rate},
                {"gst_percent", 12},
                {"hsn", "3004"},
                {"free_quantity", quantity > 5 ? 1 : 0}};
}

// A supplier row with zero balances and null phone, address and notes.
Json shotParty(const std::string& id, const std::string& name, const std::string& gstin) {
    return Json{{"id", id},         {"type", "supplier"}, {"name", name},       {"phone", nullptr},
                {"gstin", gstin},   {"state_code", "27"}, {"address", nullptr}, {"opening_balance_paise", 0},
                {"notes", nullptr}, {"balance_paise", 0}};
}

// Wraps rows as a single page, with meta marking page 1 of 1.
Json shotPage(Json rows) {
    return Json{{"data", std::move(rows)},
                {"meta", {{"current_page", 1}, {"last_page", 1}}},
                {"summary", {{"total_paise", 0}, {"count", 1}}}};
}

} // namespace

// The bill holds two batches of one product and one item with an empty batch, zero quantity and
// zero rate, so the review shows incomplete lines beside complete ones.
TEST_F(ImportScreenshots, InvoiceReview) {
    testsupport::applyShotTheme();
    const Json bill{{"supplier_name", "Shree Balaji Pharma Distributors"},
                    {"supplier_gstin", "27AAACS1234B1Z5"},
                    {"invoice_no", "SBP/1042"},
                    {"invoice_date", "2026-03-09"},
                    {"notes", "Rates of the last two items are smudged on the bill."},
                    {"items", Json::array({shotItem("Dolo 650", "Micro Labs", "A1", 10, 32.5, 21),
                                           shotItem("Azithral 500", "Alembic", "AZ2291", 4, 120, 88.4),
                                           shotItem("Azithral 500", "Alembic", "AZ2292", 2, 120, 88.4),
                                           shotItem("Pan 40", "Alkem", "", 0, 155, 0),
                                           shotItem("Limcee 500", "Abbott", "LC774", 20, 25, 17.5)})}};
    // Waits until both the supplier lookup and the duplicate check are over, so grabs never catch
    // either in progress.
    const auto waitIdle = [&](InvoiceScanScreen* screen) {
        ASSERT_TRUE(waitFor([&] { return !screen->isFindingSupplier() && !screen->isCheckingDuplicates(); }));
    };
    for (const int width : {600, 1280}) {
        showWindow(width, 900);
        // An empty parties page leaves the read supplier unmatched; the next scan gets a party
        // with the same name and GSTIN, so the supplier shows as found.
        m_server.on("GET", "/parties", FakeReply::json(200, shotPage(Json::array())));
        InvoiceScanScreen* read = scanScreen(scanJson(70, "done", {{"result", bill}}));
        waitIdle(read);
        grab(QStringLiteral("review-read"), width);
        closeTop();

        m_server.on(
            "GET", "/parties",
            FakeReply::json(200, shotPage(Json::array({shotParty("p-1", "Shree Balaji Pharma Distributors",
                                                                 "27AAACS1234B1Z5")}))));
        InvoiceScanScreen* withSupplier = scanScreen(scanJson(71, "done", {{"result", bill}}));
        waitIdle(withSupplier);
        grab(QStringLiteral("review-supplier"), width);

        // The editor over a matched line, linked and then as a new medicine.
        spawn(withSupplier, withSupplier->edit(QStringLiteral("l0")));
        settle();
        grab(QStringLiteral("editor-linked"), width);
        // After edit, the editor is the navigator's top page; flipLinked switches it from a batch
        // of the known product to a new medicine, and pop returns to the review.
        auto* editor = qobject_cast<InvoiceLineEditor*>(m_win->nav->topPage());
        ASSERT_NE(editor, nullptr);
        editor->flipLinked();
        grab(QStringLiteral("editor-new"), width);
        m_win->nav->pop();
        settle();

        // Recording, held by a sync that does not end.
        auto release = std::make_unique<QPushButton>();
        QPushButton* holding = release.get();
        withSupplier->setOutboxSync(
            {[]() -> QCoro::Task<qint64> { co_return 1; },
             [holding]() -> QCoro::Task<> { co_await qCoro(holding, &QAbstractButton::clicked); },
             [] {
                 return true;
             }});
        // Index 3 is the fourth read item, the one with no batch, quantity or rate; copyWith fills
        // in a batch, 6 units and a rate of 110 so the line can be recorded.
        withSupplier->applyEdit([&] {
            InvoiceDraftLine fixed = withSupplier->draft()->lines.at(3);
            InvoiceDraftLine::Changes changes;
            changes.batchNo = QStringLiteral("PN0932");
            changes.quantity = 6;
            changes.rate = 110;
            return fixed.copyWith(fixed.unit, changes);
        }());
        QPointer<InvoiceScanScreen> guard(withSupplier);
        spawn(withSupplier, withSupplier->recordPurchase());
        settle();
        // Presses "Add anyway" when the top page shows it, so a duplicate warning raised by
        // recording does not halt the flow; without such a button the loop does nothing.
        for (QPushButton* b : m_win->nav->topPage()->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Add anyway")) {
                b->click();
                break;
            }
        }
        settle();
        grab(QStringLiteral("recording"), width);
        closeTop();
        // The page was popped while the sync was held; the click now lets the spawned
        // recordPurchase run to its end.
        release->click();
        settle();

        // A manual request opens an empty review for typed entry, and addItem then opens the
        // editor over a blank line.
        InvoiceScanRequest manual;
        manual.manual = true;
        InvoiceScanScreen* typed =
            push<InvoiceScanScreen>(m_screens->create(ScreenId::InvoiceScan, QVariant::fromValue(manual)));
        waitIdle(typed);
        grab(QStringLiteral("typed-empty"), width);
        spawn(typed, typed->addItem());
        settle();
        grab(QStringLiteral("editor-blank"), width);
        closeTop();
    }
}
