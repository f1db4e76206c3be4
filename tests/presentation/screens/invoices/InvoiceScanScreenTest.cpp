/*
 * Drives InvoiceScanScreen through its stages (pick, uploading, reading, review) against a fake
 * server, a fake clock and a fake file picker. Each test checks titles, notices, buttons and how
 * many requests each path gets. Helpers from ImportFixture open the screen, run one poll at a time
 * and count requests per method and path, so a test can pin the exact number of fetches. A Script
 * serves a scan's polls in order, and a gate holds an answer in flight so a test can act while a
 * request is outstanding. A route's reply is always set before the step that is meant to see it.
 */
#include "ImportFixture.h"

#include "presentation/screens/invoices/InvoicePickView.h"
#include "presentation/screens/invoices/InvoiceReviewView.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/screens/invoices/ScanNotice.h"
#include "presentation/screens/invoices/ScanWaitingView.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QPushButton>

#include <deque>
#include <mutex>

using formtest::clickThroughWindow;
using Stage = InvoiceScanScreen::Stage;

namespace {

// The one sentence a lost connection yields, taken from the service's own constant. It appears as
// the poll message, in the reading view's body and in the pick view's error notice.
const QString kOffline = InvoiceScanService::kOfflineMessage;

// Answers one scripted reply per request, the last one again when the script runs out.
class Script {
public:
    explicit Script(std::vector<FakeReply> replies)
        : m_replies(replies.begin(), replies.end()) {}

    // Copies the front before any pop and never pops the last reply, so the deque cannot empty:
    // built with {a, b} it answers a, b, b, b… It needs at least one reply at construction, since
    // front() on an empty deque is undefined.
    FakeReply next() {
        std::lock_guard lock(m_mutex);
        FakeReply reply = m_replies.front();
        if (m_replies.size() > 1)
            m_replies.pop_front();
        return reply;
    }

    // From now on every request gets `reply`.
    void answerWith(FakeReply reply) {
        std::lock_guard lock(m_mutex);
        // assign(1, …) drops whatever was still queued, leaving a one-reply script that next()
        // repeats.
        m_replies.assign(1, std::move(reply));
    }

private:
    std::mutex m_mutex;
    std::deque<FakeReply> m_replies;
};

// A 200 answer whose scan is still in `status`; with `retrying` true and status queued, the screen
// shows its "Trying again…" title.
FakeReply pendingReply(qint64 id, const std::string& status = "queued", bool retrying = false) {
    return FakeReply::json(200, {{"scan", ImportFixture::scanJson(id, status, {{"retrying", retrying}})}});
}

// dropped() closes the connection without an answer; the screen treats that as offline, so tests
// expect kOffline after it.
FakeReply lostReply() {
    return FakeReply::json(200, Json::object()).dropped();
}

} // namespace

class InvoiceScanScreenTest : public ImportFixture {
protected:
    // Serves GET /invoices/scan/<id> from `replies` in turn.
    std::shared_ptr<Script> scriptFetches(qint64 id, std::vector<FakeReply> replies) {
        // The script is shared with the route's lambda, so answerWith() on the returned pointer
        // changes what later requests to this path get.
        auto script = std::make_shared<Script>(std::move(replies));
        m_server.on("GET", "/invoices/scan/" + std::to_string(id),
                    [script](const RecordedRequest&) { return script->next(); });
        return script;
    }

    // A scan screen following a pending scan, its first poll waiting.
    InvoiceScanScreen* following(qint64 id, const std::string& status = "queued", bool retrying = false) {
        InvoiceScanRequest request;
        request.scan = InvoiceScan::fromJson(scanJson(id, status, {{"retrying", retrying}}));
        InvoiceScanScreen* screen = openScan(request);
        EXPECT_EQ(screen->stage(), Stage::reading);
        EXPECT_TRUE(screen->isWaitingToPoll());
        return screen;
    }

    [[nodiscard]] static QString readingTitle(InvoiceScanScreen* screen) {
        return screen->readingView()->title();
    }
    // Counts every GET that reached the path, including any request Qt sends again by itself, so
    // it can exceed the number of polls.
    [[nodiscard]] size_t fetches(qint64 id) const {
        return requestCount("GET", "/invoices/scan/" + std::to_string(id));
    }
};

TEST_F(InvoiceScanScreenTest, ThreeOfflinePollsInARowAreSilentAndTheFourthStops) {
    const qint64 id = Json::parse("501").get<qint64>();
    // Each poll's answer is set before it, never queued: Qt sends a request again by itself when a
    // connection closes before it has read the answer's head, and that try must meet the same loss
    // rather than take the next poll's answer.
    const std::shared_ptr<Script> script = scriptFetches(id, {lostReply()});
    InvoiceScanScreen* screen = following(id);

    // Three lost answers in a row: the screen keeps its poll timer, shows no message and leaves
    // the reading title as it was.
    for (int poll = 1; poll <= 3; ++poll) {
        SCOPED_TRACE(poll);
        pollOnce(screen);
        EXPECT_TRUE(screen->isWaitingToPoll());
        EXPECT_EQ(screen->pollMessage(), std::nullopt);
        EXPECT_EQ(readingTitle(screen), QStringLiteral("Waiting to read the invoice…"));
    }
    // A pending answer starts the count again: three more are silent, the fourth stops.
    script->answerWith(pendingReply(id));
    pollOnce(screen);
    script->answerWith(lostReply());
    for (int poll = 1; poll <= 3; ++poll) {
        SCOPED_TRACE(poll);
        pollOnce(screen);
        EXPECT_TRUE(screen->isWaitingToPoll());
    }
    // This is the fourth loss in a row since the pending answer. Polling ends, the offline
    // sentence replaces the body, the spinner stops and "Check again" appears.
    pollOnce(screen);
    EXPECT_FALSE(screen->isPolling());
    EXPECT_EQ(screen->pollMessage(), kOffline);
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Still waiting for the result"));
    EXPECT_EQ(screen->readingView()->body(), kOffline);
    EXPECT_FALSE(screen->readingView()->isSpinning());
    EXPECT_TRUE(m_win->find<QWidget>(QStringLiteral("checkAgain"))->isVisible());
    // At least eight polls ran (3 losses, 1 pending, then 4 losses). GE is used rather than EQ
    // because Qt's own re-sends after a dropped connection also count.
    EXPECT_GE(fetches(id), 8u);
}

TEST_F(InvoiceScanScreenTest, ANotFoundAnswerStopsAtOnce) {
    const qint64 id = Json::parse("502").get<qint64>();
    // The reply's own message is not shown; the screen gives its own not-found sentence for a 404.
    scriptFetches(id, {FakeReply::json(404, {{"message", "No query results."}})});
    InvoiceScanScreen* screen = following(id);
    pollOnce(screen);
    EXPECT_FALSE(screen->isPolling());
    EXPECT_EQ(screen->pollMessage(),
              QStringLiteral("This scan was not found. Please scan the invoice again."));
    // One fetch only: a 404 is final, so no poll is scheduled after it.
    EXPECT_EQ(fetches(id), 1u);
}

TEST_F(InvoiceScanScreenTest, AfterTheSpanOfPatienceCheckAgainStartsANewOne) {
    const qint64 id = Json::parse("503").get<qint64>();
    scriptFetches(id, {pendingReply(id, "processing")});
    InvoiceScanScreen* screen = following(id);
    // Time moves only through m_clock, so the span of patience is tested without real waiting.
    pollOnce(screen);
    m_clock.advanceMs(960'000);
    pollOnce(screen);
    EXPECT_TRUE(screen->isWaitingToPoll()) << "exactly 960 s is not yet too long";
    // 960 s plus 1 s is past the limit, so this poll ends the loop with the taking-longer
    // sentence.
    m_clock.advanceMs(1000);
    pollOnce(screen);
    EXPECT_FALSE(screen->isPolling());
    EXPECT_EQ(screen->pollMessage(),
              QStringLiteral("This is taking longer than usual. The server is still working on it."));
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Still waiting for the result"));

    // "Check again" clears the message, restores the reading title and schedules a poll.
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("checkAgain")));
    settle();
    EXPECT_EQ(screen->pollMessage(), std::nullopt);
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Reading the invoice…"));
    ASSERT_TRUE(screen->isWaitingToPoll());
    // 1861 s have passed since the scan was opened (960 + 1 + 900), but only 900 s since the
    // press, which is inside a fresh 960 s span.
    m_clock.advanceMs(900'000);
    pollOnce(screen);
    EXPECT_TRUE(screen->isWaitingToPoll()) << "the new span counts from the press";
}

TEST_F(InvoiceScanScreenTest, TryingAgainGivesWayToTheReadingTitlesAndThenToReview) {
    const qint64 id = Json::parse("504").get<qint64>();
    Json done = scanJson(id, "done", {{"result", readingJson({"Dolo 650", "", "Azithral 500"})}});
    // Each poll takes the next reply in turn: queued while retrying, queued, processing, then
    // done.
    scriptFetches(id, {pendingReply(id, "queued", true), pendingReply(id, "queued"),
                       pendingReply(id, "processing"), FakeReply::json(200, {{"scan", done}})});
    InvoiceScanScreen* screen = following(id, "queued", true);
    // The opening scan already says retrying, so the title is set before any poll.
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Trying again…"));
    EXPECT_TRUE(screen->readingView()->body().startsWith(QStringLiteral("The AI service is busy right now")));
    EXPECT_TRUE(m_win->find<QWidget>(QStringLiteral("cancelReading"))->isVisible());
    pollOnce(screen);
    // The first poll takes the same retrying reply, so the title does not change.
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Trying again…"));
    pollOnce(screen);
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Waiting to read the invoice…"));
    pollOnce(screen);
    EXPECT_EQ(readingTitle(screen), QStringLiteral("Reading the invoice…"));
    pollOnce(screen);
    // The done reply ends polling and moves to review, with the draft built from the reading's
    // items.
    EXPECT_FALSE(screen->isPolling());
    ASSERT_EQ(screen->stage(), Stage::review);
    ASSERT_TRUE(screen->draft().has_value());
    EXPECT_EQ(screen->draft()->lines.size(), 2) << "the item without a name is left out";
    EXPECT_EQ(screen->invoiceNo(), QStringLiteral("SB/1042"));
    EXPECT_EQ(screen->invoiceDate(), QDate(2026, 3, 9));
    EXPECT_EQ(screen->reviewView()->model().rowCount(), 2);
    EXPECT_EQ(screen->reviewView()->heading()->text(), QStringLiteral("Shree Balaji Pharma"));
    EXPECT_TRUE(screen->draft()->lines[0].product.has_value()) << "Dolo 650 is in stock";
}

TEST_F(InvoiceScanScreenTest, LeavingStopsPollingWithoutAnotherRequest) {
    const qint64 id = Json::parse("505").get<qint64>();
    // m_gate->answering holds each answer until m_gate->open(), so the first poll stays in flight
    // while the screen is left.
    m_server.on("GET", "/invoices/scan/505", m_gate->answering(pendingReply(id)));
    QPointer<InvoiceScanScreen> screen = following(id);
    // Leave while a poll's answer is on its way, then while the next one waits.
    ASSERT_TRUE(newestTimer().fire());
    // The request has reached the server, and its answer is held.
    ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == 1; }));
    // Leaving is allowed even with a poll outstanding.
    EXPECT_TRUE(screen->mayPop());
    m_win->nav->maybePop();
    settle();
    // The QPointer turns null once the popped screen is deleted.
    EXPECT_TRUE(waitFor([&] { return screen.isNull(); }));
    m_gate->open();
    // The held answer arrives for a screen that is gone; a poll it started would be on its way too.
    ASSERT_TRUE(testsupport::answerOpenRequests());
    settle();
    // Still one fetch: the late answer started no new poll.
    EXPECT_EQ(fetches(id), 1u);

    // Second case: the screen is left while the next poll waits only on its timer, with no request
    // out.
    screen = following(id);
    m_win->nav->maybePop();
    settle();
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    // The count is cumulative over both cases and is still one, so the timer never fired after the
    // pop.
    EXPECT_EQ(fetches(id), 1u);
    EXPECT_EQ(requestCount("POST", "/invoices/scan/505/close"), 0u) << "the scan stays in the queue";
}

TEST_F(InvoiceScanScreenTest, CancelGoesBackToAnEmptyPickViewAndEndsTheLoop) {
    const qint64 id = Json::parse("506").get<qint64>();
    scriptFetches(id, {pendingReply(id)});
    InvoiceScanScreen* screen = following(id);
    // Pressed before any poll, so no fetch has happened.
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("cancelReading")));
    settle();
    EXPECT_EQ(screen->stage(), Stage::pick);
    // Cancelling forgets the scan, so the pick view starts empty and no later poll refers to it.
    EXPECT_EQ(screen->scanId(), std::nullopt);
    EXPECT_FALSE(screen->isWaitingToPoll());
    EXPECT_EQ(fetches(id), 0u);
}

TEST_F(InvoiceScanScreenTest, APickedBillIsUploadedAndFollowed) {
    const qint64 id = Json::parse("610").get<qint64>();
    // The gate holds the upload's answer so the uploading stage can be seen while the request is
    // open.
    m_server.on("POST", "/invoices/scan",
                m_gate->answering(FakeReply::json(201, {{"scan", scanJson(id, "queued")}})));
    // The id in the bytes makes the content check below specific to this test.
    const QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray::number(id);
    // The fake picker hands out its queued answers, one per open.
    m_picker->answers.push_back(writeFile(QStringLiteral("Balaji 0310.pdf"), pdf));
    InvoiceScanScreen* screen = openScan();
    EXPECT_EQ(screen->title(), QStringLiteral("Scan purchase invoice"));
    EXPECT_EQ(screen->stage(), Stage::pick);

    // Choosing a photo opens the picker and sends the picked file straight away.
    clickThroughWindow(m_win->find<QWidget>(QStringLiteral("choosePhoto")));
    ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == 1; }));
    settle();
    EXPECT_EQ(screen->stage(), Stage::uploading);
    EXPECT_EQ(screen->uploadingView()->title(), QStringLiteral("Uploading the invoice…"));
    EXPECT_TRUE(screen->uploadingView()->isVisible());
    m_gate->open();
    // Opening the gate delivers the 201; the screen then follows the returned scan's id and waits
    // to poll it.
    ASSERT_TRUE(waitFor([&] { return screen->stage() == Stage::reading; }));
    EXPECT_EQ(screen->scanId(), id);
    EXPECT_TRUE(screen->isWaitingToPoll());
    // The picker was offered a single file-type group.
    ASSERT_EQ(m_picker->lastTypes.size(), 1);
    EXPECT_EQ(m_picker->lastTypes[0].label, QStringLiteral("Invoice photo or PDF"));
    const auto uploads = m_server.requestsTo("POST", "/invoices/scan");
    ASSERT_EQ(uploads.size(), 1u);
    // The upload carries exactly one file, with the picked name and the bytes unchanged.
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].fileName, "Balaji 0310.pdf");
    EXPECT_EQ(uploads[0].files[0].content, pdf.toStdString());
}

TEST_F(InvoiceScanScreenTest, UploadFailuresEndOnThePickViewWithTheirSentence) {
    InvoiceScanScreen* screen = openScan();
    auto* pick = screen->pickView();
    struct Case {
        const char* name;
        FakeReply reply;
        const char* file;
        std::optional<QString> error;
        bool offline;
    };
    // Each case replaces the POST route and reuses one screen, so each also checks that the
    // previous case's notices were replaced. The .heic case expects the type sentence, not
    // anything from its 500 reply. The 422 case shows the field error rather than the top-level
    // "Invalid.". The lost reply marks the screen offline.
    const std::vector<Case> cases = {
        {"refused by its type", FakeReply::empty(500), "bill.heic",
         QStringLiteral("Choose a JPG, PNG or WebP photo, or a PDF."), false},
        {"an error answer",
         FakeReply::json(422, {{"message", "Invalid."}, {"errors", {{"file", {"The file must be a PDF."}}}}}),
         "bill.pdf", QStringLiteral("The file must be a PDF."), false},
        {"no answer", lostReply(), "bill.pdf", kOffline, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.on("POST", "/invoices/scan", c.reply);
        PickedFile file = PickedFile::ofBytes(QString::fromUtf8(c.file), QByteArray("%PDF-1.4"));
        // Awaits the whole upload coroutine, so the stage and notices are final when checked.
        testsupport::awaitTask(screen->upload(std::move(file), true));
        settle();
        EXPECT_EQ(screen->stage(), Stage::pick);
        EXPECT_EQ(screen->error(), c.error);
        EXPECT_EQ(screen->isOffline(), c.offline);
        // Here the offline and error notices never show together, and choosing is disabled only
        // while offline.
        EXPECT_EQ(pick->offlineNotice()->isVisible(), c.offline);
        EXPECT_EQ(pick->errorNotice()->isVisible(), !c.offline);
        EXPECT_EQ(pick->chooseButton()->isEnabled(), !c.offline);
        if (!c.offline) {
            EXPECT_EQ(pick->errorNotice()->text()->text(), *c.error);
        }
        // No scan exists after a failed upload, so there is nothing to try again.
        EXPECT_FALSE(pick->retryButton()->isVisible());
    }
    // Clearing the offline notice shows the sentence kept behind it.
    clickThroughWindow(pick->reconnectButton());
    ASSERT_TRUE(
        waitFor([&] { return m_sync->status() == SyncStatus::idle && !pick->offlineNotice()->isVisible(); }));
    EXPECT_TRUE(pick->errorNotice()->isVisible());
    EXPECT_EQ(pick->errorNotice()->text()->text(), kOffline);
}

TEST_F(InvoiceScanScreenTest, WithoutASessionNothingIsUploaded) {
    InvoiceScanScreen* screen = openScan();
    // The session is rejected before the upload, so the screen stops before sending anything.
    testsupport::awaitTask(m_auth->sessionRejected(m_token));
    testsupport::awaitTask(screen->upload(PickedFile::ofBytes(QString::fromUtf8("a.pdf"), "%PDF"), true));
    EXPECT_EQ(screen->stage(), Stage::pick);
    EXPECT_EQ(screen->error(), QStringLiteral("Please log in again to scan invoices."));
    EXPECT_EQ(requestCount("POST", "/invoices/scan"), 0u);
}

TEST_F(InvoiceScanScreenTest, AFailedScanOffersTryAgainOnlyWhenItMayBeReadAgain) {
    const qint64 id = Json::parse("520").get<qint64>();
    // With can_retry false, the server's error sentence is shown without "Try again".
    const Json failed = scanJson(id, "failed", {{"error", "The photo is too dark."}, {"can_retry", false}});
    InvoiceScanRequest request;
    request.scan = InvoiceScan::fromJson(failed);
    InvoiceScanScreen* screen = openScan(request);
    EXPECT_EQ(screen->stage(), Stage::pick);
    EXPECT_EQ(screen->pickView()->errorNotice()->text()->text(), QStringLiteral("The photo is too dark."));
    EXPECT_FALSE(screen->pickView()->retryButton()->isVisible());
    // Pops the first screen so the second opens on a fresh page.
    m_win->nav->pop();
    settle();

    // The JSON carries no error, so the screen falls back to its generic sentence.
    request.scan = InvoiceScan::fromJson(scanJson(id, "failed", {{"can_retry", true}}));
    screen = openScan(request);
    EXPECT_EQ(screen->error(), QStringLiteral("Could not read this invoice. Please try again."));
    ASSERT_TRUE(screen->pickView()->retryButton()->isVisible());
    // Held by the gate so the uploading stage can be seen during the retry.
    m_server.on("POST", "/invoices/scan/520/retry",
                m_gate->answering(FakeReply::json(200, {{"scan", scanJson(id, "queued")}})));
    clickThroughWindow(screen->pickView()->retryButton());
    ASSERT_TRUE(waitFor([&] { return m_gate->arrived() == 1; }));
    EXPECT_EQ(screen->stage(), Stage::uploading);
    m_gate->open();
    ASSERT_TRUE(waitFor([&] { return screen->stage() == Stage::reading; }));
    EXPECT_TRUE(screen->isWaitingToPoll());
    const auto retries = m_server.requestsTo("POST", "/invoices/scan/520/retry");
    ASSERT_EQ(retries.size(), 1u);
    // The retry sends an empty body; the scan id is in the path.
    EXPECT_EQ(retries[0].body, "");
}

TEST_F(InvoiceScanScreenTest, ARetryWithoutAnAnswerMayBeRepeatedButARefusedOneMayNot) {
    const qint64 id = Json::parse("521").get<qint64>();
    InvoiceScanRequest request;
    request.scan =
        InvoiceScan::fromJson(scanJson(id, "failed", {{"error", "Blurred."}, {"can_retry", true}}));
    InvoiceScanScreen* screen = openScan(request);
    InvoicePickView* pick = screen->pickView();

    // A dropped retry answer counts as offline, not as a refusal.
    m_server.on("POST", "/invoices/scan/521/retry", lostReply());
    testsupport::awaitTask(screen->retryScan());
    settle();
    EXPECT_TRUE(pick->offlineNotice()->isVisible());
    EXPECT_FALSE(pick->errorNotice()->isVisible());
    clickThroughWindow(pick->reconnectButton());
    ASSERT_TRUE(
        waitFor([&] { return m_sync->status() == SyncStatus::idle && !pick->offlineNotice()->isVisible(); }));
    EXPECT_TRUE(pick->errorNotice()->isVisible());
    EXPECT_EQ(pick->errorNotice()->text()->text(), kOffline);
    // No answer came, so the scan may still be retried and "Try again" stays.
    ASSERT_TRUE(pick->retryButton()->isVisible());

    m_server.on("POST", "/invoices/scan/521/retry",
                FakeReply::json(422, {{"errors", {{"scan", {"This scan can no longer be retried."}}}}}));
    clickThroughWindow(pick->retryButton());
    ASSERT_TRUE(waitFor([&] { return screen->stage() == Stage::pick; }));
    settle();
    EXPECT_EQ(pick->errorNotice()->text()->text(), QStringLiteral("This scan can no longer be retried."));
    EXPECT_FALSE(pick->retryButton()->isVisible());
}

TEST_F(InvoiceScanScreenTest, WhileSyncIsOfflineTheOfflineNoticeShowsAndNothingCanBePicked) {
    InvoiceScanScreen* screen = openScan();
    // Sync going offline on its own shows the offline notice and disables choosing.
    goOffline();
    InvoicePickView* pick = screen->pickView();
    EXPECT_TRUE(pick->offlineNotice()->isVisible());
    EXPECT_FALSE(pick->chooseButton()->isEnabled());
    EXPECT_FALSE(screen->isOffline()) << "the last upload did not fail";
    clickThroughWindow(pick->chooseButton());
    settle();
    // A click on the disabled button opens no picker.
    EXPECT_EQ(m_picker->openCalls, 0);
    m_win->nav->pop();
    settle();

    // The screen's own failure did not come from a lost connection: its notice and "Try again" stay
    // beside the offline notice.
    InvoiceScanRequest request;
    // This scan failed for its own reason, so its error notice and "Try again" stay next to the
    // offline notice.
    request.scan = InvoiceScan::fromJson(
        scanJson(Json::parse("522").get<qint64>(), "failed", {{"error", "Blurred."}, {"can_retry", true}}));
    pick = openScan(request)->pickView();
    EXPECT_TRUE(pick->offlineNotice()->isVisible());
    ASSERT_TRUE(pick->errorNotice()->isVisible());
    EXPECT_EQ(pick->errorNotice()->text()->text(), QStringLiteral("Blurred."));
    EXPECT_TRUE(pick->retryButton()->isVisible());
}

TEST_F(InvoiceScanScreenTest, AReadingWithoutNamedItemsEndsOnThePickView) {
    const qint64 id = Json::parse("530").get<qint64>();
    InvoiceScanRequest request;
    // Both items lack a name, so the reading has nothing to review.
    request.scan = InvoiceScan::fromJson(scanJson(id, "done", {{"result", readingJson({"", ""})}}));
    InvoiceScanScreen* screen = openScan(request);
    EXPECT_EQ(screen->stage(), Stage::pick);
    EXPECT_EQ(screen->error(),
              QStringLiteral(
                  "No medicines were found on this invoice. Try a clear, flat photo of the whole page."));
    // The scan arrived already done, so the screen needs no fetch.
    EXPECT_EQ(fetches(id), 0u);
}

TEST_F(InvoiceScanScreenTest, AManualBillOpensInReviewDatedTodayWithoutARequest) {
    InvoiceScanRequest request;
    // A manual bill needs no scan, so the screen goes straight to an empty review.
    request.manual = true;
    InvoiceScanScreen* screen = openScan(request);
    EXPECT_EQ(screen->title(), QStringLiteral("Enter supplier bill"));
    EXPECT_EQ(screen->stage(), Stage::review);
    ASSERT_TRUE(screen->draft().has_value());
    EXPECT_TRUE(screen->draft()->lines.isEmpty());
    // "Today" comes from the fixture's fake clock.
    EXPECT_EQ(screen->invoiceDate(), QDate(2026, 3, 10));
    // The request id is made locally, with no request sent.
    EXPECT_FALSE(screen->requestId().isEmpty());
    EXPECT_TRUE(screen->mayPop());
    // Only the supplier look-up, which tells whether accounts answer.
    ASSERT_TRUE(waitFor([&] { return !screen->isFindingSupplier(); }));
    for (const RecordedRequest& r : m_server.requests())
        EXPECT_EQ(r.path, "/parties");
}

TEST_F(InvoiceScanScreenTest, APickerThatCannotOpenSaysSo) {
    // The fake picker fails every open with this reason.
    m_picker->failure = QStringLiteral("portal unavailable");
    InvoiceScanScreen* screen = openScan();
    testsupport::LogCapture logs;
    testsupport::awaitTask(screen->pick());
    EXPECT_EQ(barText(), QStringLiteral("Could not open the picker."));
    // The reason goes only to the log; the user sees the generic sentence.
    EXPECT_TRUE(logs.joined().contains(QStringLiteral("[InvoiceScan] pick failed: portal unavailable")));
    EXPECT_EQ(screen->stage(), Stage::pick);
}
