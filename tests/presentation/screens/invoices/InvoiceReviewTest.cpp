/*
 * Drives the invoice scan screen through its review stage against a fake server for supplier
 * look-ups and purchase posts and a local SQLite database that holds stock. The fixture's review()
 * opens a finished scan with a given reading, and typedBill() opens an empty manual bill; both
 * wait until the supplier look-up and the duplicate check have settled. during() starts a screen
 * coroutine, lets the test answer the dialogs it opens, then waits for it to end. quickOutbox()
 * replaces the outbox sync so a test can see how many purchase posts came before each sync run.
 * Each test then checks labels, the message bar, table row counts and the requests that were sent.
 */
#include "ImportFixture.h"

#include "../../RowKeysCheck.h"

#include "data/db/SqliteConnection.h"
#include "presentation/screens/invoices/InvoiceLineEditor.h"
#include "presentation/screens/invoices/InvoiceLineTexts.h"
#include "presentation/screens/invoices/InvoiceReviewView.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/LineCardDelegate.h"
#include "presentation/screens/invoices/ReviewBar.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "support/KeyHold.h"
#include "support/LogCapture.h"
#include "support/WindowClicks.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <QCoroSignal>

#include <atomic>

using formtest::clickThroughWindow;
using Stage = InvoiceScanScreen::Stage;

namespace {

// Builds one line of a scan reading with a fixed pack and expiry. Quantity defaults to 10, so
// passing 0 gives a line the review flags as "Quantity missing".
Json item(const std::string& name, const std::string& maker, const std::string& batch, double mrp,
          double rate, int quantity = 10) {
    // The keys are the reading's field names as the screen parses them, with prices in rupees as
    // doubles.
    return Json{{"product_name", name}, {"manufacturer", maker},    {"pack", "1x10"},
                {"batch_no", batch},    {"expiry_date", "2028-01"}, {"quantity", quantity},
                {"mrp", mrp},           {"purchase_rate", rate}};
}

// Wraps items in a full reading with a fixed supplier name, invoice number and invoice date. GSTIN
// and notes default to empty; the supplier test relies on this to fall back to matching by name.
Json reading(Json items, const std::string& gstin = "", const std::string& notes = "") {
    return Json{
        {"supplier_name", "Shree Balaji Pharma"}, {"supplier_gstin", gstin}, {"invoice_no", "SB/1042"},
        {"invoice_date", "2026-03-09"},           {"notes", notes},          {"items", std::move(items)}};
}

// Builds a supplier party record with nulls and zeros for the fields these tests never read. An
// empty gstin is sent as JSON null, not as an empty string.
Json partyJson(const std::string& id, const std::string& name, const std::string& gstin) {
    return Json{{"id", id},
                {"type", "supplier"},
                {"name", name},
                {"phone", nullptr},
                {"gstin", gstin.empty() ? Json(nullptr) : Json(gstin)},
                {"state_code", nullptr},
                {"address", nullptr},
                {"opening_balance_paise", 0},
                {"notes", nullptr},
                {"balance_paise", 0}};
}

// Wraps rows in a single-page paginated response whose summary count equals the number of rows.
Json partiesPage(Json rows) {
    // The count is taken before rows is moved into the result, because the moved-from array can no
    // longer be relied on for its size.
    const auto count = qint64(rows.size());
    return Json{{"data", std::move(rows)},
                {"meta", {{"current_page", 1}, {"last_page", 1}}},
                {"summary", {{"total_paise", 0}, {"count", count}}}};
}

} // namespace

// Shared by every test here: it builds review and manual screens, waits for their background work,
// answers their dialogs and counts database rows.
class InvoiceReviewTest : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // By default the look-up answers with an empty list. Accounts are then online but no
        // supplier matches, so the purchase card shows and the save button offers "Add n items".
        // Tests that need a match register their own parties before opening the screen.
        m_server.on("GET", "/parties", FakeReply::json(200, partiesPage(Json::array())));
    }

    // A read bill under review, its look-up and duplicate check done.
    InvoiceScanScreen* review(const Json& result, qint64 scanId = 61) {
        InvoiceScanRequest request;
        // A scan with status "done" that carries a result opens straight into review, which the
        // next check confirms.
        request.scan = InvoiceScan::fromJson(scanJson(scanId, "done", {{"result", result}}));
        InvoiceScanScreen* screen = openScan(request);
        EXPECT_EQ(screen->stage(), Stage::review);
        // Returns only after the supplier look-up and the duplicate check have both finished, so
        // callers see the settled labels and marks.
        idle(screen);
        return screen;
    }

    InvoiceScanScreen* typedBill() {
        InvoiceScanRequest request;
        // A manual bill has no scan, so it has no scan id to close after saving; the typed-bill
        // test checks that no close request is sent.
        request.manual = true;
        InvoiceScanScreen* screen = openScan(request);
        idle(screen);
        return screen;
    }

    static void idle(InvoiceScanScreen* screen) {
        // Both flags must be false together; the duplicate check can rerun after a removal, so
        // callers call this again after editing lines.
        ASSERT_TRUE(waitFor([&] { return !screen->isFindingSupplier() && !screen->isCheckingDuplicates(); }));
        // Flushes pending events so the view and labels reflect the finished work.
        settle();
    }

    [[nodiscard]] QString topTitle() const {
        // Only a DialogCard gives a title; any other top page yields an empty string, so comparing
        // titles fails instead of crashing.
        auto* card = qobject_cast<DialogCard*>(m_win->nav->topPage());
        return card ? card->accessibleName() : QString();
    }

    // The label shows the mode: "Record purchase (n)" when a supplier is chosen and accounts are
    // online, otherwise "Add n items".
    static QString saveLabel(InvoiceScanScreen* screen) { return screen->reviewBar()->saveButton()->text(); }

    // An outbox holding one change, which a sync run pushes at once; counts the runs and, at each,
    // the purchases sent before it.
    void quickOutbox(InvoiceScanScreen* screen) {
        // The first callable reports one pending change, the second is the sync run, and the third
        // answers false. In the hanging-sync test the third callable answers with a flag the test
        // controls instead.
        screen->setOutboxSync({[]() -> QCoro::Task<qint64> { co_return 1; },
                               [this]() -> QCoro::Task<> {
                                   // Records how many purchase posts had gone out when this sync
                                   // run started. A list of 0 then 1 shows that a sync ran before
                                   // each of the two posts.
                                   m_purchasesBeforeSync.push_back(requestCount("POST", "/purchases"));
                                   co_return;
                               },
                               [] {
                                   return false;
                               }});
    }
    std::vector<size_t> m_purchasesBeforeSync;

    // Runs `task` while the test answers the dialogs it opens; waits for the task's end.
    template <class Answering> void during(QCoro::Task<> task, Answering answering) {
        bool done = false;
        // The wrapper sets done only after the screen's task has fully finished, including any
        // dialog answers it awaited.
        auto run = [&]() -> QCoro::Task<> {
            co_await std::move(task);
            done = true;
        };
        // A QCoro task starts at once and runs until it first suspends, usually on a dialog.
        // settle() lets that dialog appear before answering() looks for it. Keeping running in
        // scope keeps the coroutine alive until done.
        QCoro::Task<> running = run();
        settle();
        answering();
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    // Counts all rows of a table through the database runner. Only literal table names from the
    // tests are concatenated into the SQL.
    [[nodiscard]] qint64 rows(const char* table) const {
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        return m_db.run([&](SqliteConnection& conn) {
            SqliteStatement st = conn.prepare(sql);
            // COUNT(*) always yields exactly one row, so one step followed by reading column 0 is
            // enough.
            st.step();
            return st.int64(0);
        });
    }

    // Whole-line edits by the screen's own path, as the editor would return them.
    static InvoiceDraftLine changed(const InvoiceDraftLine& line, InvoiceDraftLine::Changes changes) {
        return line.copyWith(line.unit, changes);
    }
};

// Two suppliers are known: one has a GSTIN but a different name, and the other has the reading's
// name but no GSTIN. The GSTIN match wins.
TEST_F(InvoiceReviewTest, ASupplierMatchedByGstinOrByNameSelectsItAndOffersRecording) {
    m_server.on(
        "GET", "/parties",
        FakeReply::json(200, partiesPage(Json::array({partyJson("p-1", "Balaji Traders", "27AAACB1111A1Z5"),
                                                      partyJson("p-2", "Shree Balaji Pharma", "")}))));
    // The GSTIN decides (trimmed, upper-cased), whatever the name.
    InvoiceScanScreen* byGstin =
        review(reading(Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21)}), " 27aaacb1111a1z5 "));
    // The reading's GSTIN was padded and lower-case, yet it matches the stored upper-case one.
    ASSERT_TRUE(byGstin->supplier().has_value());
    EXPECT_EQ(byGstin->supplier()->id, QStringLiteral("p-1"));
    EXPECT_TRUE(byGstin->reviewView()->purchaseCard()->isVisible());
    EXPECT_EQ(byGstin->reviewView()->supplierName()->text(), QStringLiteral("Supplier: Balaji Traders"));
    EXPECT_EQ(saveLabel(byGstin), QStringLiteral("Record purchase (1)"));
    const RecordedRequest lookUp = m_server.requestsTo("GET", "/parties").back();
    // The look-up searches with the normalised GSTIN as q, asking for the first page of up to 50
    // suppliers.
    EXPECT_EQ(lookUp.rawQuery, "type=supplier&q=27AAACB1111A1Z5&page=1&per_page=50");
    // Returns to the first page so the next review() opens a fresh screen.
    m_win->nav->popUntilFirst();
    settle();

    // Without a GSTIN the name compares without case; "Only add to stock" forgets the supplier.
    Json lower = reading(Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21)}));
    // Without a GSTIN, the name in different letter case still selects the second party.
    lower["supplier_name"] = "shree balaji PHARMA";
    InvoiceScanScreen* byName = review(lower);
    ASSERT_TRUE(byName->supplier().has_value());
    EXPECT_EQ(byName->supplier()->id, QStringLiteral("p-2"));
    // After the supplier is cleared, the choose button returns and the save button falls back to
    // adding to stock.
    byName->clearSupplier();
    EXPECT_FALSE(byName->supplier().has_value());
    EXPECT_TRUE(byName->reviewView()->chooseButton()->isVisible());
    EXPECT_EQ(saveLabel(byName), QStringLiteral("Add 1 item"));
}

TEST_F(InvoiceReviewTest, WithoutAnAnswerFromAccountsThePurchaseCardStaysHidden) {
    // A dropped reply means the look-up never answers, so accountsOnline() stays false and the
    // purchase card stays hidden.
    m_server.on("GET", "/parties", FakeReply::json(200, Json::object()).dropped());
    InvoiceScanScreen* screen =
        review(reading(Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21)})));
    EXPECT_FALSE(screen->accountsOnline());
    EXPECT_FALSE(screen->reviewView()->purchaseCard()->isVisible());
    EXPECT_EQ(saveLabel(screen), QStringLiteral("Add 1 item"));
}

TEST_F(InvoiceReviewTest, ALookUpAnsweringAfterTheLinesChangedStillOpensAccountsButDropsItsMatch) {
    // The gate holds the look-up's answer until allow(), so the test can change the lines while
    // the look-up is still pending.
    m_server.on("GET", "/parties",
                m_gate->answering(FakeReply::json(
                    200, partiesPage(Json::array({partyJson("p-2", "Shree Balaji Pharma", "")})))));
    InvoiceScanRequest request;
    request.scan = InvoiceScan::fromJson(
        scanJson(62, "done",
                 {{"result", reading(Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21),
                                                  item("Pan 40", "Alkem", "P1", 120, 80)}))}}));
    InvoiceScanScreen* screen = openScan(request);
    // Waits until the look-up request has actually reached the server before removing a line.
    ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == 1; }));
    // Removing a line while the look-up is pending makes its eventual answer stale.
    screen->remove(screen->draft()->lines.at(1).id);
    m_gate->allow();
    idle(screen);
    // The late answer still proves accounts are online, but its name match is discarded, so no
    // supplier is selected.
    EXPECT_TRUE(screen->accountsOnline());
    EXPECT_FALSE(screen->supplier().has_value());
    EXPECT_TRUE(screen->reviewView()->purchaseCard()->isVisible());
}

TEST_F(InvoiceReviewTest, HeaderCountsOneNewMedicineForTwoLinesOfItAndRedLinesRefuseSaving) {
    // The first, second and fourth lines share a name and maker that differ only in letter case,
    // so they count as one new medicine. The third line is a new batch of a stocked product. The
    // fourth and fifth have quantity 0, which makes two lines to fix.
    InvoiceScanScreen* screen =
        review(reading(Json::array({item("Azithral 500", "Alembic", "Z1", 120, 90),
                                    item("AZITHRAL 500", "alembic", "Z3", 120, 90),
                                    item("Dolo 650", "Micro Labs", "D1", 32.5, 21),
                                    item("Azithral 500", "Alembic", "Z2", 120, 90, 0),
                                    item("Dolo 650", "Micro Labs", "D2", 32.5, 21, 0)}),
                       "", "Rates on page 2 are hard to read."));
    InvoiceReviewView* view = screen->reviewView();
    EXPECT_EQ(view->counts()->text(), QStringLiteral("5 items · 1 new medicine · 2 to fix"));
    // Non-empty notes in the reading bring up the notes notice.
    EXPECT_TRUE(view->notesNotice()->isVisible());
    ASSERT_EQ(view->model().rowCount(), 5);
    EXPECT_EQ(InvoiceLineTexts::pill(view->model().at(2)), QStringLiteral("New batch"));
    EXPECT_EQ(InvoiceLineTexts::pill(view->model().at(1)), QStringLiteral("New medicine"));
    // Row 3 is the fourth item, whose only problem is its zero quantity.
    EXPECT_EQ(view->model().at(3).problems(), QStringList{QStringLiteral("Quantity missing")});

    const qint64 batches = rows("batches");
    // Adding to stock with lines still marked red is refused with a plural message, and nothing is
    // written.
    testsupport::awaitTask(screen->addToStock());
    EXPECT_EQ(barText(),
              QStringLiteral("Fix the 2 items marked in red first (tap to edit, or remove them)."));
    // Line ids follow reading order from l0, so l4 is the fifth item, one of the two zero-quantity
    // lines.
    screen->remove(QStringLiteral("l4"));
    EXPECT_EQ(view->counts()->text(), QStringLiteral("4 items · 1 new medicine · 1 to fix"));
    testsupport::awaitTask(screen->addToStock());
    // With one red line left, the refusal switches to the singular sentence.
    EXPECT_EQ(barText(), QStringLiteral("Fix the item marked in red first (tap it to edit, or remove it)."));
    // Neither refused attempt added a batch, and the screen stays in review.
    EXPECT_EQ(rows("batches"), batches);
    EXPECT_EQ(screen->stage(), Stage::review);
}

TEST_F(InvoiceReviewTest, BatchesAlreadyInStockAreMarkedAcrossLetterCaseButNotWithoutBatchNumber) {
    // The stock holds "Dolo 650" batch "A1" and "Pan 40" batch "A2".
    InvoiceScanScreen* screen = review(reading(
        Json::array({item("Dolo 650", "Micro Labs", "a1", 32.5, 21), item("DOLO 650", "Other", "A1", 30, 20),
                     item("Dolo 650", "Micro Labs", "", 32.5, 21), item("Pan 40", "Alkem", "B9", 120, 80)})));
    // Batch numbers compare without case and the maker does not matter: l0's lower-case batch and
    // l1's different maker both hit the stocked batch. l2 has no batch number and is never marked,
    // and l3's batch is not in stock.
    EXPECT_EQ(screen->duplicates(), (QSet<QString>{QStringLiteral("l0"), QStringLiteral("l1")}));
    // The line's notes for the current fixture time carry the in-stock warning.
    EXPECT_TRUE(InvoiceLineTexts::notes(screen->draft()->lines.at(0), m_clock.now(), true)
                    .contains(QStringLiteral("Batch already in stock")));
    // Removing a marked line checks again.
    screen->remove(QStringLiteral("l0"));
    idle(screen);
    EXPECT_EQ(screen->duplicates(), QSet<QString>{QStringLiteral("l1")});
}

TEST_F(InvoiceReviewTest, UndoPutsTheLineBackWhereItWasAndOnlyForTheLatestRemovalOfTheSameBill) {
    InvoiceScanScreen* screen = review(reading(
        Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21), item("Pan 40", "Alkem", "P1", 120, 80),
                     item("Azithral 500", "Alembic", "Z1", 120, 90)})));
    MessageBars* bars = MessageBars::of(screen);
    ASSERT_NE(bars, nullptr);
    // Removing the middle line shows an undo bar naming the removed item.
    screen->remove(QStringLiteral("l1"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("Removed Pan 40"));
    QPushButton* undo = bars->bar()->actionButton();
    ASSERT_TRUE(undo->isVisible());
    EXPECT_EQ(undo->text(), QStringLiteral("UNDO"));
    // The review's bar stands above the message bar, its buttons in reach.
    ReviewBar* reviewBar = screen->findChild<ReviewBar*>();
    ASSERT_NE(reviewBar, nullptr);
    settle();
    // The review bar's rectangle is mapped into the navigator's coordinates so it can be compared
    // with the message bar's geometry.
    const QRect footer(reviewBar->mapTo(m_win->nav, QPoint()), reviewBar->size());
    EXPECT_LE(footer.bottom(), bars->bar()->geometry().top()) << "the bar covers the review's bar";
    // No control in the review bar may be hidden behind the message bar.
    EXPECT_EQ(testsupport::unreachableControls(reviewBar), QStringList());
    // Clicking through the window checks the button can really be hit at its position, not just
    // that it emits clicked.
    clickThroughWindow(undo);
    settle();
    QStringList ids;
    for (const InvoiceDraftLine& line : screen->draft()->lines)
        ids << line.id;
    // Undo restores the line at its old position, in both the draft and the view's model.
    EXPECT_EQ(ids, (QStringList{"l0", "l1", "l2"}));
    EXPECT_EQ(screen->reviewView()->model().at(1).id, QStringLiteral("l1"));

    // A second removal replaces the first one's bar: only it can be undone.
    screen->remove(QStringLiteral("l0"));
    screen->remove(QStringLiteral("l2"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("Removed Azithral 500"));
    clickThroughWindow(bars->bar()->actionButton());
    settle();
    ids.clear();
    for (const InvoiceDraftLine& line : screen->draft()->lines)
        ids << line.id;
    EXPECT_EQ(ids, (QStringList{"l1", "l2"}));

    // Starting over hides a pending UNDO with the bill it belongs to.
    screen->remove(QStringLiteral("l1"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("Removed Pan 40"));
    // Starting over leaves review for the pick stage and takes the pending undo bar with it.
    screen->startOver();
    EXPECT_NE(bars->currentText(), QStringLiteral("Removed Pan 40"));
    EXPECT_EQ(screen->stage(), Stage::pick);
}

// Each line's edit and remove buttons are the keyboard's too: Tab brings it onto the first line's edit
// button, Right to its remove button, Down to the next line's; Enter or Space presses the ringed one. A
// line removed hands the keyboard to the remove button of the line that took its place, else of the
// line before.
TEST_F(InvoiceReviewTest, EachLinesEditAndRemoveButtonsAreReachedAndPressedByTheKeys) {
    InvoiceScanScreen* screen = review(reading(
        Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21), item("Pan 40", "Alkem", "P1", 120, 80),
                     item("Azithral 500", "Alembic", "Z1", 120, 90)})));
    QListView* view = screen->reviewView()->list();
    QWindow* window = m_win->window->windowHandle();
    // Each key tap is followed by settle() so focus and ring changes are applied before the next
    // check.
    const auto press = [&](Qt::Key key) {
        testsupport::tapKey(window, key);
        settle();
    };
    // Focus given as if by Tab lands on the first row's edit button.
    view->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(testsupport::ringedStop(*view), LineCardDelegate::edit);

    // Down moves to the next row and keeps the edit stop.
    press(Qt::Key_Down);
    EXPECT_EQ(testsupport::ringedStop(*view), LineCardDelegate::edit);
    // Return presses the ringed edit button and opens the editor for the second line.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<InvoiceLineEditor*>(m_win->nav->topPage()) != nullptr; }));
    auto* editor = qobject_cast<InvoiceLineEditor*>(m_win->nav->topPage());
    EXPECT_EQ(editor->field(QStringLiteral("nameField"))->text(), QStringLiteral("Pan 40"));
    // Closing the editor without saving leaves all three lines.
    m_win->nav->maybePop();
    ASSERT_TRUE(waitFor([&] { return m_win->nav->topPage() == screen; }));
    settle();
    EXPECT_EQ(screen->draft()->lines.size(), 3);

    view->setFocus(Qt::TabFocusReason);
    settle();
    // The view remembers its current row across the editor round trip.
    ASSERT_EQ(view->currentIndex().row(), 1);
    press(Qt::Key_Right);
    EXPECT_EQ(testsupport::ringedStop(*view), LineCardDelegate::remove);
    // Space presses the ringed remove button, and focus stays on the list.
    press(Qt::Key_Space);
    ASSERT_EQ(screen->draft()->lines.size(), 2);
    EXPECT_EQ(screen->draft()->lines.at(1).name, QStringLiteral("Azithral 500"));
    EXPECT_EQ(MessageBars::of(screen)->currentText(), QStringLiteral("Removed Pan 40"));
    ASSERT_EQ(QApplication::focusWidget(), view);
    // The removed row's place is taken by the next line, and the remove ring stays on it.
    EXPECT_EQ(view->currentIndex().row(), 1) << "the line that took its place";
    EXPECT_EQ(testsupport::ringedStop(*view), LineCardDelegate::remove);
    // Removing the last row moves focus to the row before it, still on the remove stop.
    press(Qt::Key_Space);
    ASSERT_EQ(screen->draft()->lines.size(), 1);
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->currentIndex().row(), 0) << "the last line gone: the one before";
    EXPECT_EQ(testsupport::ringedStop(*view), LineCardDelegate::remove);
}

// A line edited, with or without the UNDO bar of a line removed: each control Tab reaches in the editor
// stands wholly in sight with its ring, above the editor's Cancel and Save and above the bar, "Tablets per
// pack" and "MRP / pack" at the foot of its fields too; the bar's UNDO is the round's last stop.
TEST_F(InvoiceReviewTest, TheEditorsFieldsStandWhollyInSightAboveItsButtonsAndTheUndoBar) {
    InvoiceScanScreen* screen = review(reading(
        Json::array({item("Dolo 650", "Micro Labs", "D1", 32.5, 21), item("Pan 40", "Alkem", "P1", 120, 80),
                     item("Azithral 500", "Alembic", "Z1", 120, 90)})));
    MessageBars* bars = MessageBars::of(screen);
    QWindow* window = m_win->window->windowHandle();
    // Four rounds: a tall and a short window, each with and without an undo bar on screen.
    for (const int height : {900, 640}) {
        for (const bool undo : {false, true}) {
            SCOPED_TRACE(std::to_string(height) + (undo ? " with the UNDO bar" : ""));
            m_win->window->resize(1280, height);
            settle();
            if (undo) {
                // Removing a line here shows the undo bar that the editor must stay clear of.
                screen->remove(QStringLiteral("l1"));
                ASSERT_EQ(bars->currentText(), QStringLiteral("Removed Pan 40"));
            }
            QListView* view = screen->reviewView()->list();
            view->setFocus(Qt::TabFocusReason);
            settle();
            // Return on the focused list opens the editor for the current row.
            testsupport::tapKey(window, Qt::Key_Return);
            ASSERT_TRUE(
                waitFor([&] { return qobject_cast<InvoiceLineEditor*>(m_win->nav->topPage()) != nullptr; }));
            settle();
            auto* editor = qobject_cast<InvoiceLineEditor*>(m_win->nav->topPage());
            QWidget* save = editor->findChild<QWidget*>(QStringLiteral("saveLine"));
            QWidget* cancel = editor->findChild<QWidget*>(QStringLiteral("cancelEditor"));
            // The top of Cancel, in navigator coordinates, is the line each field must end above.
            const int buttonsTop = cancel->mapTo(m_win->nav, QPoint()).y();
            // A control stands clear when its whole rectangle is visible, it ends above the
            // editor's buttons and it does not overlap the message bar.
            const auto standsClear = [&](const QWidget* w) {
                const QRect r(w->mapTo(m_win->nav, QPoint()), w->size());
                return w->visibleRegion().boundingRect() == w->rect() && r.bottom() < buttonsTop &&
                       !r.intersects(bars->bar()->geometry());
            };
            QStringList reached;
            QStringList covered;
            // Tabs until Cancel has focus; the 40-press cap stops the loop if focus never reaches
            // it.
            for (int presses = 0; presses < 40 && !cancel->hasFocus(); ++presses) {
                QTest::keyClick(window, Qt::Key_Tab);
                settle();
                QWidget* focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr);
                // Reaching the undo button before Cancel would mean Tab left the editor too early.
                ASSERT_NE(focused, bars->bar()->actionButton()) << "Tab went past the editor's buttons";
                // The parent's name is appended so an unnamed inner edit is recognised by the
                // field that holds it, as in " perPackField" below.
                const QString name = focused->objectName() + u' ' + focused->parentWidget()->objectName();
                reached << name;
                // Cancel itself is left out because it sits on the buttons line used as the limit.
                if (focused != cancel && !standsClear(focused))
                    covered << name;
            }
            ASSERT_TRUE(cancel->hasFocus()) << reached.join(u',').toStdString();
            EXPECT_TRUE(reached.contains(QStringLiteral(" perPackField")))
                << reached.join(u',').toStdString();
            EXPECT_TRUE(reached.contains(QStringLiteral(" mrpField")));
            EXPECT_EQ(covered, QStringList());
            // On to the editor's last control, then the bar's UNDO.
            QTest::keyClick(window, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), save);
            QTest::keyClick(window, Qt::Key_Tab);
            if (undo) {
                EXPECT_EQ(QApplication::focusWidget(), bars->bar()->actionButton())
                    << QApplication::focusWidget();
            } else {
                EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget())) << "round the editor";
            }
            m_win->nav->maybePop();
            ASSERT_TRUE(waitFor([&] { return m_win->nav->topPage() == screen; }));
            settle();
            if (undo) {
                // Undo restores the removed line so every round starts from the same three lines.
                clickThroughWindow(bars->bar()->actionButton());
                settle();
                ASSERT_EQ(screen->draft()->lines.size(), 3);
            }
        }
    }
}

TEST_F(InvoiceReviewTest, LeavingTheReviewTakesItsUndoAlong) {
    // A QPointer is used because the screen is deleted once the review is discarded.
    const QPointer<InvoiceScanScreen> screen = review(reading(Json::array(
        {item("Dolo 650", "Micro Labs", "D1", 32.5, 21), item("Pan 40", "Alkem", "P1", 120, 80)})));
    MessageBars* bars = MessageBars::of(screen);
    ASSERT_NE(bars, nullptr);
    screen->remove(QStringLiteral("l1"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("Removed Pan 40"));
    // Leaving a bill with lines asks first, and the test answers "Discard".
    m_win->nav->maybePop();
    answer(QStringLiteral("Discard"));
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    // Once the screen is gone, its undo bar must not stay behind for a bill that no longer exists.
    EXPECT_EQ(bars->currentText(), QString()) << "an UNDO for a bill that was discarded";
}

TEST_F(InvoiceReviewTest, AddingToStockAsksAboutDuplicatesThenAddsEveryLineAsABatch) {
    // The first line's batch is already in stock, so adding asks about duplicates first. Scan id
    // 63 identifies the scan that is closed afterwards.
    InvoiceScanScreen* screen = review(reading(Json::array({item("Dolo 650", "Micro Labs", "A1", 32.5, 21),
                                                            item("Pan 40", "Alkem", "P7", 120, 80),
                                                            item("Azithral 500", "Alembic", "Z1", 120, 90)})),
                                       63);
    EXPECT_EQ(saveLabel(screen), QStringLiteral("Add 3 items"));
    const qint64 batchesBefore = rows("batches");

    // "Cancel" leaves everything.
    during(screen->addToStock(), [&] {
        EXPECT_EQ(topTitle(), QStringLiteral("Already in stock?"));
        // Cancelling the question leaves the screen in review and adds no batch.
        answer(QStringLiteral("Cancel"));
    });
    EXPECT_EQ(screen->stage(), Stage::review);
    EXPECT_EQ(rows("batches"), batchesBefore);

    QPointer<InvoiceScanScreen> guard(screen);
    // "Add anyway" writes one batch per line, closes the screen, reports the invoice number and
    // closes the scan exactly once.
    during(screen->addToStock(), [&] { answer(QStringLiteral("Add anyway")); });
    EXPECT_EQ(rows("batches"), batchesBefore + 3);
    EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(barText(), QStringLiteral("Added 3 items from invoice SB/1042"));
    ASSERT_TRUE(waitFor([&] { return requestCount("POST", "/invoices/scan/63/close") == 1; }));
}

TEST_F(InvoiceReviewTest, AFailedWriteAddsNothingAndReturnsToReviewWithEverythingKept) {
    m_db.run([](SqliteConnection& conn) {
        // The trigger aborts any insert of a batch numbered BOOM, which makes the third line fail
        // partway through the write.
        conn.execute("CREATE TRIGGER refuse_boom BEFORE INSERT ON batches WHEN NEW.batch_no = 'BOOM' "
                     "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    });
    InvoiceScanScreen* screen = review(reading(
        Json::array({item("Dolo 650", "Micro Labs", "D5", 32.5, 21), item("Pan 40", "Alkem", "P7", 120, 80),
                     item("Azithral 500", "Alembic", "BOOM", 120, 90)})));
    const qint64 batches = rows("batches");
    const qint64 products = rows("products");
    const qint64 movements = rows("inv_movements");
    const qint64 outbox = rows("outbox");
    // Captures log output so the failure's log line can be checked.
    testsupport::LogCapture logs;
    testsupport::awaitTask(screen->addToStock());
    EXPECT_EQ(screen->stage(), Stage::review);
    EXPECT_EQ(screen->draft()->lines.size(), 3);
    // The whole write is undone: batches, products, movements and the outbox keep their earlier
    // counts, and the lines stay for another try.
    EXPECT_EQ(barText(), QStringLiteral("Could not add the items. Nothing was added."));
    EXPECT_TRUE(logs.joined().contains(QStringLiteral("[InvoiceScan] add failed: ")));
    EXPECT_EQ(rows("batches"), batches);
    EXPECT_EQ(rows("products"), products);
    EXPECT_EQ(rows("inv_movements"), movements);
    EXPECT_EQ(rows("outbox"), outbox);
    // The save button is enabled again after the failed attempt.
    EXPECT_TRUE(screen->reviewBar()->saveButton()->isEnabled());
}

TEST_F(InvoiceReviewTest, RecordingRefusesMissingOrFutureDatesAndAsksAboutDuplicates) {
    m_server.on(
        "GET", "/parties",
        FakeReply::json(200, partiesPage(Json::array({partyJson("p-2", "Shree Balaji Pharma", "")}))));
    Json tomorrow = reading(Json::array({item("Dolo 650", "Micro Labs", "A1", 32.5, 21)}));
    // The reading's date is one day after the date the picker later offers as today.
    tomorrow["invoice_date"] = "2026-03-11";
    InvoiceScanScreen* screen = review(tomorrow);
    EXPECT_EQ(saveLabel(screen), QStringLiteral("Record purchase (1)"));
    // An invoice number of only spaces counts as missing, and the number check comes before the
    // date check.
    screen->reviewView()->invoiceNoField()->setText(QStringLiteral("  "));
    testsupport::awaitTask(screen->recordPurchase());
    EXPECT_EQ(barText(), QStringLiteral("Enter the supplier's invoice number and date."));
    screen->reviewView()->invoiceNoField()->setText(QStringLiteral("SB/1042"));
    testsupport::awaitTask(screen->recordPurchase());
    EXPECT_EQ(barText(), QStringLiteral("The invoice date is in the future - check it."));

    // The picker opens within 2020 to today whatever was read; today passes.
    during(screen->pickInvoiceDate(), [&] { answer(QStringLiteral("OK")); });
    EXPECT_EQ(screen->invoiceDate(), QDate(2026, 3, 10));
    // Declining the duplicate question sends nothing.
    during(screen->recordPurchase(), [&] {
        EXPECT_EQ(topTitle(), QStringLiteral("Already in stock?"));
        answer(QStringLiteral("Cancel"));
    });
    EXPECT_EQ(requestCount("POST", "/purchases"), 0u);
    EXPECT_EQ(screen->stage(), Stage::review);
}

TEST_F(InvoiceReviewTest, ATypedBillFromEmptyToRecordedSendsOneStableRequest) {
    InvoiceScanScreen* screen = typedBill();
    // An empty typed bill shows zero items and disables saving; it can be left without asking.
    EXPECT_EQ(saveLabel(screen), QStringLiteral("Add 0 items"));
    EXPECT_FALSE(screen->reviewBar()->saveButton()->isEnabled());
    EXPECT_TRUE(screen->reviewView()->addItemButton()->isVisible());
    // The fixture's default look-up answered, so accounts are online even with no supplier chosen.
    EXPECT_TRUE(screen->reviewView()->purchaseCard()->isVisible()) << "accounts answered the look-up";
    EXPECT_TRUE(screen->mayPop());

    // Typed in the editor: a new medicine, and a batch that the stock's Dolo 650 claims.
    const auto type = [&](const QString& name, const QString& batch, const QString& unit) {
        during(screen->addItem(), [&] {
            auto* editor = qobject_cast<InvoiceLineEditor*>(m_win->nav->topPage());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->titleText(), QStringLiteral("Add item"));
            editor->field(QStringLiteral("nameField"))->setText(name);
            editor->field(QStringLiteral("makerField"))->setText(QStringLiteral("Micro Labs"));
            editor->field(QStringLiteral("batchField"))->setText(batch);
            editor->field(QStringLiteral("qtyField"))->setText(QStringLiteral("5"));
            editor->field(QStringLiteral("freeField"))->setText(QStringLiteral("1"));
            editor->field(QStringLiteral("mrpField"))->setText(QStringLiteral("35"));
            editor->field(QStringLiteral("rateField"))->setText(QStringLiteral("28.50"));
            editor->chooseUnit(unit);
            editor->setExpiry(QDate(2028, 1, 31));
            clickThroughWindow(editor->saveButton());
        });
    };
    type(QStringLiteral("Zincovit"), QStringLiteral("ZN1"), QStringLiteral("Strips"));
    // The lower-case name matches a stocked product, whose unit and pack size of 10 replace the
    // chosen unit.
    type(QStringLiteral("dolo 650"), QStringLiteral("DL9"), QStringLiteral("Capsules"));
    ASSERT_EQ(screen->draft()->lines.size(), 2);
    const InvoiceDraftLine& dolo = screen->draft()->lines.at(1);
    ASSERT_TRUE(dolo.product.has_value()) << "matched to the stock on the way in";
    EXPECT_EQ(dolo.unit, QStringLiteral("Tablets"));
    EXPECT_EQ(dolo.unitsPerPack, 10) << "the product's pack size";
    // With lines present, leaving opens a confirmation, which is answered "Keep reviewing" to
    // stay.
    EXPECT_FALSE(screen->mayPop()) << "a bill with lines asks before it goes";
    settle();
    answer(QStringLiteral("Keep reviewing"));

    // A typed bill has neither a GSTIN nor a supplier name to suggest, so the picker gets no
    // hints; it returns party p-4.
    screen->setSupplierPicker([](QWidget*, std::optional<QString> gstin,
                                 std::optional<QString> name) -> QCoro::Task<std::optional<Party>> {
        EXPECT_FALSE(gstin.has_value());
        EXPECT_FALSE(name.has_value());
        co_return Party::fromJson(partyJson("p-" + std::to_string(4), "Cipla Agencies", ""));
    });
    testsupport::awaitTask(screen->chooseSupplier());
    // The spaces around the invoice number are trimmed in the request.
    screen->reviewView()->invoiceNoField()->setText(QStringLiteral(" CA-77 "));
    EXPECT_EQ(saveLabel(screen), QStringLiteral("Record purchase (2)"));
    quickOutbox(screen);

    // The first answer is lost; the second records the bill.
    auto calls = std::make_shared<std::atomic<int>>(0);
    m_server.on("POST", "/purchases", [calls](const RecordedRequest& r) {
        if (calls->fetch_add(1) == 0)
            return FakeReply::json(200, Json::object()).dropped();
        Json purchase{{"id", Json::parse(r.body)["id"]},   {"party_id", "p-4"},
                      {"supplier_name", "Cipla Agencies"}, {"supplier_invoice_no", "CA-77"},
                      {"invoice_date", "2026-03-10"},      {"items", Json::array()}};
        return FakeReply::json(201, Json{{"purchase", purchase}, {"replayed", false}});
    });
    // A lost answer leaves the screen in review with a retry sentence saying a second press won't
    // add the purchase twice.
    testsupport::awaitTask(screen->recordPurchase());
    EXPECT_EQ(screen->stage(), Stage::review);
    EXPECT_EQ(barText(),
              QStringLiteral("Couldn't reach the server, so the purchase is not confirmed. Tap Record "
                             "purchase again - it won't be added twice."));
    // Only the new medicine gets a generated product id; the matched line reuses the stocked
    // product's id.
    ASSERT_EQ(screen->lineIds().size(), 1);
    const QString newId = screen->lineIds().value(screen->draft()->lines.at(0).id);
    // The expected body sends full product details only for the new product. Rates are in paise,
    // so 28.50 becomes 2850 and 35 becomes 3500. The new product has a pack size of 1, and the
    // matched line takes units_per_pack 10 from the stocked product.
    const Json expected{{"id", screen->requestId().toStdString()},
                        {"device_id", "dev-1"},
                        {"party_id", "p-4"},
                        {"supplier_invoice_no", "CA-77"},
                        {"invoice_date", "2026-03-10"},
                        {"invoice_scan_id", nullptr},
                        {"lines",
                         {{{"product_id", newId.toStdString()},
                           {"product",
                            {{"name", "Zincovit"},
                             {"manufacturer", "Micro Labs"},
                             {"unit", "Strips"},
                             {"pack_size", 1},
                             {"category", "Uncategorised"}}},
                           {"batch_no", "ZN1"},
                           {"expiry_date", "2028-01-31"},
                           {"qty", 5},
                           {"free_qty", 1},
                           {"units_per_pack", 1},
                           {"rate_paise", 2850},
                           {"mrp_paise", 3500},
                           {"discount_bp", 0}},
                          {{"product_id", dolo.product->productId().toStdString()},
                           {"batch_no", "DL9"},
                           {"expiry_date", "2028-01-31"},
                           {"qty", 5},
                           {"free_qty", 1},
                           {"units_per_pack", 10},
                           {"rate_paise", 2850},
                           {"mrp_paise", 3500},
                           {"discount_bp", 0}}}}};

    QPointer<InvoiceScanScreen> guard(screen);
    // The retry gets the 201 answer, records the purchase and closes the screen.
    testsupport::awaitTask(screen->recordPurchase());
    EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(barText(), QStringLiteral("Purchase CA-77 recorded: 2 items added to stock"));
    const std::vector<RecordedRequest> sent = m_server.requestsTo("POST", "/purchases");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.at(0).body, expected.dump());
    // Both attempts send identical bodies, keeping the request id and the generated product id.
    EXPECT_EQ(sent.at(1).body, sent.at(0).body) << "the same id and product ids on the second attempt";
    EXPECT_EQ(m_purchasesBeforeSync, (std::vector<size_t>{0, 1})) << "the outbox went first each time";
    settle();
    // A typed bill sends no close request at all.
    EXPECT_EQ(requestCount("POST", "/invoices/scan/0/close"), 0u);
    for (const RecordedRequest& r : m_server.requests())
        EXPECT_EQ(r.path.find("/close"), std::string::npos) << "a typed bill has no scan to close";
}

TEST_F(InvoiceReviewTest, ServerAnswersToARecordingEndAsTheirSentences) {
    struct Case {
        const char* name;
        FakeReply reply;
        // An empty message means the case expects the duplicate dialog instead of a bar text.
        QString message; // the bar after the answer; empty: the dialog
        bool closes;
    };
    Json replayed{{"purchase", {{"id", "x"}, {"party_id", "p-2"}, {"items", Json::array()}}},
                  {"replayed", true}};
    // The four cases: a replayed answer closes like a success; a 409 duplicate opens a dialog; a
    // 422 shows its first field error; a 401 shows the session sentence and signs out.
    const std::vector<Case> cases{
        {"replayed", FakeReply::json(200, replayed), QStringLiteral("This purchase was already recorded."),
         true},
        {"duplicate",
         FakeReply::json(409, {{"error", "duplicate_invoice"}, {"message", "Already there."}}),
         {},
         false},
        {"field error",
         FakeReply::json(422, {{"message", "Invalid."}, {"errors", {{"lines", {"Rate is too high."}}}}}),
         QStringLiteral("Rate is too high."), false},
        {"signed out", FakeReply::json(401, {{"message", "Unauthenticated."}}),
         QStringLiteral("Your session has expired. Please log in again."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered before each review so the supplier is matched by name and the screen offers
        // recording.
        m_server.on(
            "GET", "/parties",
            FakeReply::json(200, partiesPage(Json::array({partyJson("p-2", "Shree Balaji Pharma", "")}))));
        InvoiceScanScreen* screen =
            review(reading(Json::array({item("Zincovit", "Apex", "ZN4", 110, 80)})), 64);
        ASSERT_TRUE(screen->supplier().has_value());
        quickOutbox(screen);
        // The purchase answer for this case replaces the previous one.
        m_server.on("POST", "/purchases", c.reply);
        QPointer<InvoiceScanScreen> guard(screen);
        if (c.message.isEmpty()) {
            during(screen->recordPurchase(), [&] {
                // The dialog may open only after the post returns, so the test waits for its title
                // before reading its labels.
                ASSERT_TRUE(waitFor([&] { return topTitle() == QStringLiteral("Already entered"); }));
                QStringList texts;
                for (const PlainLabel* label : m_win->nav->topPage()->findChildren<PlainLabel*>())
                    texts << label->text();
                EXPECT_TRUE(
                    texts.contains(QStringLiteral("Invoice SB/1042 from Shree Balaji Pharma is already "
                                                  "recorded, so its stock was not added again.")))
                    << texts.join(QLatin1Char('|')).toStdString();
                answer(QStringLiteral("OK"));
            });
        } else {
            testsupport::awaitTask(screen->recordPurchase());
            EXPECT_EQ(barText(), c.message);
        }
        if (c.closes)
            EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
        else
            EXPECT_FALSE(guard.isNull());
        if (c.closes) {
            EXPECT_TRUE(waitFor([&] { return requestCount("POST", "/invoices/scan/64/close") == 1; }));
        } else {
            EXPECT_EQ(screen->stage(), Stage::review);
        }
        if (std::string(c.name) == "signed out") {
            // The 401 must also end the login session, not just show a sentence.
            EXPECT_TRUE(waitFor([&] { return !m_auth->isLoggedIn(); })) << "the 401 reached the session hook";
        }
        // Resets navigation and recorded requests so the next case counts its own close request
        // from zero.
        m_win->nav->popUntilFirst();
        settle();
        m_server.clearRequests();
    }
}

TEST_F(InvoiceReviewTest, AHangingSyncHoldsThePurchaseAtMostFifteenSeconds) {
    InvoiceScanScreen* screen = review(reading(Json::array({item("Zincovit", "Apex", "ZN4", 110, 80)})));
    bool syncing = true;
    int runs = 0;
    // A sync run that ends only when the test lets it.
    auto release = std::make_unique<QPushButton>();
    QPushButton* holding = release.get();
    // Two pending changes, a sync run that counts its starts and never returns by itself, and a
    // flag that keeps reporting a sync in progress.
    screen->setOutboxSync({[]() -> QCoro::Task<qint64> { co_return 2; },
                           [&runs, holding]() -> QCoro::Task<> {
                               ++runs;
                               co_await qCoro(holding, &QAbstractButton::clicked);
                           },
                           [&syncing] {
                               return syncing;
                           }});
    screen->setSupplierPicker(
        [](QWidget*, std::optional<QString>, std::optional<QString>) -> QCoro::Task<std::optional<Party>> {
            co_return Party::fromJson(partyJson("p-" + std::to_string(5), "Apex Traders", ""));
        });
    testsupport::awaitTask(screen->chooseSupplier());
    // A 500 answer whose message should appear in the bar once the post finally goes out.
    m_server.on("POST", "/purchases", FakeReply::json(500, {{"message", "Server is down."}}));
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await screen->recordPurchase();
        done = true;
    };
    // Recording starts at once and suspends while it waits for the hanging sync.
    QCoro::Task<> recording = run();
    settle();
    // The sync ran once. The screen is saving, shows "Recording…" and refuses to be left.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(screen->stage(), Stage::saving);
    EXPECT_EQ(saveLabel(screen), QStringLiteral("Recording…"));
    EXPECT_FALSE(screen->mayPop());
    // The newest timer is the poll; ten ticks of 250 ms each still send no purchase.
    testsupport::ManualTimer& poll = newestTimer();
    for (int i = 0; i < 10; ++i) {
        poll.fire();
        settle();
    }
    EXPECT_EQ(requestCount("POST", "/purchases"), 0u) << "still waiting for the sync";
    // The deadline is the timer made before the poll.
    testsupport::ManualTimer& deadline = m_timers.at(m_timers.count() - 2);
    EXPECT_EQ(deadline.interval(), std::chrono::milliseconds(15000));
    EXPECT_EQ(poll.interval(), std::chrono::milliseconds(250));
    // Firing the deadline and then one more poll tick lets the post go out; the 500 message
    // returns the screen to review.
    deadline.fire();
    settle();
    poll.fire();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(requestCount("POST", "/purchases"), 1u);
    EXPECT_EQ(barText(), QStringLiteral("Server is down."));
    EXPECT_EQ(screen->stage(), Stage::review);
    // Clearing the flag and clicking the button lets the suspended sync run finish while the local
    // variables it refers to still exist.
    syncing = false;
    release->click();
    settle();
}
