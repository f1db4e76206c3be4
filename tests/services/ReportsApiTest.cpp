/*
 * Tests ReportsApi::profit against a local FakeServer. They check that the request carries the
 * date range as query parameters and the session's bearer token. Each kind of failure must come
 * back as an outcome with a status and a sentence for the user: unreadable bodies, refused
 * sessions, the server's own message, server errors, no connection and time-outs. CountingSession
 * supplies a fixed token and counts the refusals it is told of. The tests expect none, so a 401 is
 * only reported and never ends the session.
 */
#include "services/ReportsApi.h"
#include "TypedApiSetup.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A minimal body that reads whole: totals with bill count and margin, plus one by_day entry. It is
// used by the first and the time-out tests.
Json profitAnswer() {
    return Json::parse(R"({"from":"2024-05-01","to":"2024-05-17",
        "totals":{"revenue_paise":250000,"profit_paise":60000,"margin_bp":2400,"bills":31},
        "by_day":[{"date":"2024-05-02","revenue_paise":1000}]})");
}

// A session whose token is made at run time, counting the refusals it hears of.
struct CountingSession {
    // The token is assembled at run time as "tok-4711", the value the Authorization header check
    // expects.
    QString token = QStringLiteral("tok-") + QString::number(4711);
    int rejected = 0;
    ApiSession session() {
        // The callback captures this, so the CountingSession must outlive any session it hands
        // out.
        return ApiSession::fixed(token, [this](const QString&) { ++rejected; });
    }
};

TEST(ReportsApiTest, ProfitAsksForTheRangeWithTheSessionsToken) {
    FakeServer server;
    server.on("GET", "/reports/profit", FakeReply::json(200, profitAnswer()));
    CountingSession s;
    ReportsApi api(optionsFor(server), s.session());

    const ApiOutcome<ProfitReport> outcome =
        testsupport::awaitTask(api.profit(QDate(2024, 5, 1), QDate(2024, 5, 17)));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(outcome.value->totals.bills, 31);
    EXPECT_EQ(outcome.value->totals.marginBp, 2400);
    ASSERT_EQ(outcome.value->byDay.size(), 1);
    EXPECT_EQ(outcome.value->byDay[0].key, "2024-05-02");

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/reports/profit");
    // The dates go out as yyyy-MM-dd, with from first and then to.
    EXPECT_EQ(requests[0].query, (std::vector<std::pair<std::string, std::string>>{{"from", "2024-05-01"},
                                                                                   {"to", "2024-05-17"}}));
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-4711");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(s.rejected, 0);
}

TEST(ReportsApiTest, FailuresCarryTheirStatusAndSentence) {
    struct Case {
        const char* name;
        FakeReply reply;
        int status;
        QString message;
    };
    // The first two cases are objects with missing fields or a number sent as text, and are
    // reported as unreadable. A non-object body or an empty body falls back to the generic
    // sentence with the status. A 401 gets the session sentence, a 422 passes the server's message
    // through, and a 500 gives the generic sentence.
    const std::vector<Case> cases = {
        {"a report that cannot be read whole", FakeReply::json(200, Json::parse(R"({"from":"2024-05-01"})")),
         200, QStringLiteral("The server sent a report this app could not read.")},
        {"a number sent as text", FakeReply::json(200, Json::parse(R"({"from":"2024-05-01","to":"2024-05-17",
             "totals":{"qty_units":"12"}})")),
         200, QStringLiteral("The server sent a report this app could not read.")},
        {"a body that is not an object", FakeReply::json(200, Json::array({1, 2})), 200,
         QStringLiteral("Something went wrong (error 200). Please try again.")},
        {"no body", FakeReply::empty(200), 200,
         QStringLiteral("Something went wrong (error 200). Please try again.")},
        {"a refused session", FakeReply::json(401, {{"message", "Unauthenticated."}}), 401,
         QStringLiteral("Your session has expired. Please log in again.")},
        {"the server's own sentence", FakeReply::json(422, {{"message", "The range is too long."}}), 422,
         QStringLiteral("The range is too long.")},
        {"a server failure", FakeReply::empty(500), 500,
         QStringLiteral("Something went wrong (error 500). Please try again.")},
    };
    FakeServer server;
    CountingSession s;
    ReportsApi api(optionsFor(server), s.session());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same route is registered again for each case, and the test relies on the new reply
        // taking effect for the next call.
        server.on("GET", "/reports/profit", c.reply);
        const ApiOutcome<ProfitReport> outcome =
            testsupport::awaitTask(api.profit(QDate(2024, 5, 1), QDate(2024, 5, 17)));
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, c.message);
    }
    // A 401 is only shown: the session is not ended from here.
    EXPECT_EQ(s.rejected, 0);

    FakeServer gone;
    ReportsApi offline(optionsFor(gone), s.session());
    // The server is stopped after the API is created, so no answer can arrive: the status is 0 and
    // the message reads as offline.
    gone.stop();
    const ApiOutcome<ProfitReport> unsent =
        testsupport::awaitTask(offline.profit(QDate(2024, 5, 1), QDate(2024, 5, 1)));
    EXPECT_EQ(unsent.status, 0);
    EXPECT_EQ(unsent.message, QStringLiteral("No internet connection."));
}

TEST(ReportsApiTest, ProfitWaits30Seconds) {
    // Time-outs scaled by 1/30: 30 s becomes 1 s, the default 8 s 267 ms. An answer after 450 ms
    // arrives; one after 1.3 s does not.
    FakeServer server;
    CountingSession s;
    // The scale of 1/30 makes the 30-second profit time-out 1 s of real time.
    ReportsApi api(optionsFor(server, 1.0 / 30), s.session());
    server.on("GET", "/reports/profit", FakeReply::json(200, profitAnswer()).after(450ms));
    EXPECT_EQ(testsupport::awaitTask(api.profit(QDate(2024, 5, 1), QDate(2024, 5, 17))).status, 200);
    server.on("GET", "/reports/profit", FakeReply::json(200, profitAnswer()).after(1300ms));
    const ApiOutcome<ProfitReport> late =
        testsupport::awaitTask(api.profit(QDate(2024, 5, 1), QDate(2024, 5, 17)));
    // A time-out looks the same as having no connection: status 0 and the same sentence.
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.message, QStringLiteral("No internet connection."));
}

} // namespace
