/*
 * Tests the HTTP client against a local fake server, driving each asynchronous call to completion
 * with awaitTask and then checking both the response and the request the server recorded. The
 * tests cover how answers become a status and an optional object body, and how time-outs, refused
 * connections and cut-off replies all come back as status zero. They also check the exact method,
 * path, headers, body bytes and query encoding each call sends, which paths and base URLs are
 * rejected before anything is sent, and which failures are logged and with what text. Time limits
 * are shrunk through a time scale so stalled replies end within a test's budget.
 */
#include "services/ApiClient.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/LogCapture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using testsupport::LogCapture;

namespace {

// Loopback answers arrive in milliseconds; the default limits stay generous so a slow sanitizer
// build never trips them by accident. Time-out tests shrink them explicitly.
ApiClientOptions optionsFor(const FakeServer& server, double timeScale = 1.0) {
    // The scale multiplies every limit the client applies, including limits a caller passes in, so
    // 0.01 turns a 30 s idle limit into 300 ms.
    return ApiClientOptions{server.baseUrl(), timeScale};
}

// A loopback port with nothing listening on it.
int refusedPort() {
    // Listening on port 0 lets the system pick a free port. Closing the probe right away leaves
    // that port with no listener, so a connection to it is refused instead of hanging.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Only a JSON object becomes a body. Every other answer keeps its status but has no body, whether
// it is empty, an array, a bare value or an HTML page.
TEST(ApiClientTest, RawCallsTurnEveryAnswerIntoStatusAndObjectBody) {
    FakeServer server;
    // A second server stands as the redirect target. Its request count is checked at the end to
    // prove the 302 was handed back as it came and never followed.
    FakeServer elsewhere;
    elsewhere.on("GET", "/bills", FakeReply::json(200, {{"stolen", true}}));

    struct Case {
        const char* name;
        FakeReply reply;
        int status;
        std::optional<Json> body;
    };
    const std::vector<Case> cases = {
        {"204 empty", FakeReply::empty(204), 204, std::nullopt},
        {"200 empty body", FakeReply::text(200, "", "application/json"), 200, std::nullopt},
        {"JSON array", FakeReply::text(200, "[1,2,3]", "application/json"), 200, std::nullopt},
        {"bare JSON value", FakeReply::text(200, "\"ok\"", "application/json"), 200, std::nullopt},
        {"HTML 500", FakeReply::text(500, "<html><body>Bad gateway</body></html>", "text/html"), 500,
         std::nullopt},
        {"object 200", FakeReply::json(200, {{"ok", true}}), 200, Json{{"ok", true}}},
        {"object 422", FakeReply::json(422, {{"message", "Bad"}}), 422, Json{{"message", "Bad"}}},
        {"declared latin-1",
         FakeReply::text(200, "{\"name\":\"Caf\xe9\"}", "application/json; charset=iso-8859-1"), 200,
         Json{{"name", "Caf\xc3\xa9"}}},
        {"redirect not followed",
         FakeReply::json(302, Json::object())
             .withHeader("Location", elsewhere.baseUrl().toStdString() + "/bills"),
         302, Json::object()},
    };
    ApiClient api(optionsFor(server));
    // Each case gets its own path, /case/0, /case/1 and so on, so no reply registered for an
    // earlier case can answer a later one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/case/" + std::to_string(n++);
        server.on("GET", path, c.reply);
        const ApiResponse response =
            testsupport::awaitTask(api.getResult(QString::fromStdString(path), QStringLiteral("tok")));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
    }
    // Zero requests here shows that no case, the redirect included, reached the other server.
    EXPECT_EQ(elsewhere.requests().size(), 0u);
}

// A missing answer, whether from a time-out or a refused connection, is reported as status 0 with
// no body and a readable error text.
TEST(ApiClientTest, NoAnswerGivesStatusZero) {
    FakeServer server;
    // The 5 s server delay is far longer than any scaled limit below, so both calls must end by
    // time-out and never by an answer.
    server.on("GET", "/slow", FakeReply::json(200, {{"late", true}}).after(5s));
    server.on("POST", "/slow", FakeReply::json(200, {{"late", true}}).after(5s));
    // 8 s becomes 160 ms.
    ApiClient api(optionsFor(server, 0.02));
    LogCapture logs;

    QElapsedTimer clock;
    clock.start();
    const ApiResponse get =
        testsupport::awaitTask(api.getResult(QStringLiteral("/slow"), QStringLiteral("tok")));
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.body, std::nullopt);
    EXPECT_EQ(get.error, QStringLiteral("timed out")) << "kept for the caller's log line";
    // A caller's own limit is scaled too: 20 s becomes 400 ms.
    const ApiResponse post = testsupport::awaitTask(api.postResult(
        QStringLiteral("/slow"), Json::object(), std::nullopt, ApiClient::kDocumentWriteTimeout));
    EXPECT_EQ(post.status, 0);
    // Both time-outs together take about 160 + 400 ms. The 3000 ms bound fails only if one of the
    // calls waited for the 5 s reply.
    EXPECT_LT(clock.elapsed(), 3000);
    // The server still recorded both requests, so the requests were sent and only the answers were
    // lost.
    EXPECT_EQ(server.requests().size(), 2u);
    // A time-out on getResult or postResult writes no log line.
    EXPECT_EQ(logs.lines(), QStringList()) << "only the quiet POST and the avatar upload log";

    // This client points at the refused port, so the connection fails at once and never waits for
    // a limit.
    ApiClient refused(ApiClientOptions{QStringLiteral("http://127.0.0.1:%1/api/v1").arg(refusedPort())});
    const ApiResponse none = testsupport::awaitTask(refused.me(QStringLiteral("tok")));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.body, std::nullopt);
    EXPECT_TRUE(none.error.contains(QStringLiteral("refused"), Qt::CaseInsensitive))
        << none.error.toStdString();

    // The same client still answers after its time-outs. This call's own limit is generous (10 min
    // scaled to 12 s), so a busy machine cannot turn the answer into a time-out.
    server.on("GET", "/fast", FakeReply::json(200, {{"ok", true}}));
    // The empty braces pass no query parameters, which is the only way to reach the explicit time
    // limit argument.
    const ApiResponse answered = testsupport::awaitTask(
        api.getResult(QStringLiteral("/fast"), QStringLiteral("tok"), {}, std::chrono::minutes(10)));
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(answered.error, QString());
}

// A reply with status 201 whose connection closes before its body ends must not count as a
// success, even though the status already arrived.
TEST(ApiClientTest, AnAnswerCutOffAfterItsHeadIsNoAnswer) {
    // Whether the close is seen before or after the missing body is due is up to timing: many
    // tries, and each must be a lost answer (the server acted, the caller cannot know the outcome).
    FakeServer server;
    server.on("POST", "/purchases", FakeReply::json(201, {{"purchase", {{"id", "p-1"}}}}).dropped());
    ApiClient api(optionsFor(server));
    // ASSERT stops at the first try that returns a status. Otherwise the other 24 tries would
    // repeat the same failure.
    for (int i = 0; i < 25; ++i) {
        const ApiResponse cut = testsupport::awaitTask(
            api.postResult(QStringLiteral("/purchases"), Json::object(), QStringLiteral("tok")));
        ASSERT_EQ(cut.status, 0) << "try " << i;
        EXPECT_EQ(cut.body, std::nullopt);
    }
}

// The task is started, then the client is destroyed before the task is awaited. The 100 ms delay
// makes sure the reply arrives after the destruction.
TEST(ApiClientTest, ACallOutlivesItsClient) {
    FakeServer server;
    server.on("GET", "/bills", FakeReply::json(200, {{"bills", Json::array()}}).after(100ms));
    auto api = std::make_unique<ApiClient>(optionsFor(server));
    QCoro::Task<ApiResponse> pending = api->getResult(QStringLiteral("/bills"), QStringLiteral("tok"));
    api.reset();
    // A 200 with the full body shows that a pending call keeps working without its client object.
    const ApiResponse response = testsupport::awaitTask(std::move(pending));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, (Json{{"bills", Json::array()}}));
}

TEST(ApiClientTest, EachCallSendsItsMethodPathAndHeaders) {
    FakeServer server;
    // Catch-all routes, one per method, answer any path so each case only checks what was sent.
    server.onMatch("GET", ".*", [](const RecordedRequest&) {
        return FakeReply::json(200, {{"results", Json::array()}});
    });
    server.onMatch("POST", ".*", [](const RecordedRequest&) { return FakeReply::json(200, Json::object()); });
    server.onMatch("PATCH", ".*",
                   [](const RecordedRequest&) { return FakeReply::json(200, Json::object()); });
    server.onMatch("DELETE", ".*",
                   [](const RecordedRequest&) { return FakeReply::json(200, Json::object()); });
    ApiClient api(optionsFor(server));
    const QString tok = QStringLiteral("T0KEN");

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* method;
        const char* path;
        // bearer is true only when a token was passed in. jsonBody is true when the call sends a
        // JSON body, and logout sends one even with no token.
        bool bearer;
        bool jsonBody;
    };
    const std::vector<Case> cases = {
        {"getResult", [&] { (void)testsupport::awaitTask(api.getResult(QStringLiteral("/parties"), tok)); },
         "GET", "/parties", true, false},
        {"postResult without token",
         [&] { (void)testsupport::awaitTask(api.postResult(QStringLiteral("/bills"), Json::object())); },
         "POST", "/bills", false, true},
        {"postResult with token",
         [&] { (void)testsupport::awaitTask(api.postResult(QStringLiteral("/bills"), Json::object(), tok)); },
         "POST", "/bills", true, true},
        {"postEmpty",
         [&] { (void)testsupport::awaitTask(api.postEmpty(QStringLiteral("/invoices/scan/7/close"), tok)); },
         "POST", "/invoices/scan/7/close", true, false},
        {"patchResult",
         [&] {
             (void)testsupport::awaitTask(api.patchResult(QStringLiteral("/bills/b1"), Json::object(), tok));
         },
         "PATCH", "/bills/b1", true, true},
        {"deleteResult",
         [&] { (void)testsupport::awaitTask(api.deleteResult(QStringLiteral("/parties/p1"), tok)); },
         "DELETE", "/parties/p1", true, false},
        {"login", [&] { (void)testsupport::awaitTask(api.login("a@b.in", "pw", "dev")); }, "POST",
         "/auth/login", false, true},
        {"registerUser",
         [&] {
             (void)testsupport::awaitTask(
                 api.registerUser({.email = "a@b.in", .name = "A", .password = "pw"}, "dev"));
         },
         "POST", "/auth/register", false, true},
        {"me", [&] { (void)testsupport::awaitTask(api.me(tok)); }, "GET", "/auth/me", true, false},
        {"logout without token", [&] { (void)testsupport::awaitTask(api.logout(std::nullopt)); }, "POST",
         "/auth/logout", false, true},
        {"logout with token", [&] { (void)testsupport::awaitTask(api.logout(tok)); }, "POST", "/auth/logout",
         true, true},
        {"forgotPassword", [&] { (void)testsupport::awaitTask(api.forgotPassword("a@b.in")); }, "POST",
         "/auth/forgot-password", false, true},
        {"resetPassword",
         [&] {
             (void)testsupport::awaitTask(api.resetPassword({"a@b.in", "123456", "pw2"}));
         },
         "POST", "/auth/reset-password", false, true},
        {"changePassword", [&] { (void)testsupport::awaitTask(api.changePassword("pw", "pw2", tok)); },
         "POST", "/auth/change-password", true, true},
        {"updateProfile",
         [&] { (void)testsupport::awaitTask(api.updateProfile({.name = "A", .email = "a@b.in"}, tok)); },
         "PATCH", "/auth/profile", true, true},
        {"deleteAvatar", [&] { (void)testsupport::awaitTask(api.deleteAvatar(tok)); }, "DELETE",
         "/auth/avatar", true, false},
        {"fetchConfig", [&] { (void)testsupport::awaitTask(api.fetchConfig()); }, "GET", "/config", false,
         false},
        {"currentShop", [&] { (void)testsupport::awaitTask(api.currentShop(tok)); }, "GET", "/shops/current",
         true, false},
        {"updateShop",
         [&] {
             (void)testsupport::awaitTask(api.updateShop(tok, Json{{"name", "S"}}));
         },
         "PATCH", "/shops/current", true, true},
        {"lookupBarcode without token",
         [&] { (void)testsupport::awaitTask(api.lookupBarcode("890", std::nullopt)); }, "GET",
         "/medicines/search", false, false},
        {"searchMedicines with token",
         [&] { (void)testsupport::awaitTask(api.searchMedicines("para", tok)); }, "GET", "/medicines/search",
         true, false},
        {"syncPush",
         [&] { (void)testsupport::awaitTask(api.syncPush(tok, "dev", Json::array(), "windows")); }, "POST",
         "/sync/push", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded requests are cleared before each call, so exactly one request must appear
        // and it belongs to this case.
        server.clearRequests();
        c.call();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        const RecordedRequest& r = requests.front();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        // Accept is always JSON, Authorization appears only with a token, Content-Type only with a
        // JSON body, and no Cookie is ever sent.
        EXPECT_EQ(r.header("Accept"), std::optional<std::string>("application/json"));
        EXPECT_EQ(r.header("Authorization"),
                  c.bearer ? std::optional<std::string>("Bearer T0KEN") : std::optional<std::string>());
        EXPECT_EQ(r.header("Content-Type"),
                  c.jsonBody ? std::optional<std::string>("application/json") : std::optional<std::string>());
        EXPECT_EQ(r.header("Cookie"), std::nullopt);
        // Calls without a JSON body, postEmpty included, must send no body bytes at all.
        if (!c.jsonBody) {
            EXPECT_EQ(r.body, "");
        }
    }
}

// The body is compared byte for byte, so key order and compact formatting both matter.
// registerUser writes name before email even though its argument lists email first.
TEST(ApiClientTest, BodiesAreSentInTheirKeyOrder) {
    FakeServer server;
    server.onMatch("POST", ".*", [](const RecordedRequest&) { return FakeReply::json(200, Json::object()); });
    server.onMatch("PATCH", ".*",
                   [](const RecordedRequest&) { return FakeReply::json(200, Json::object()); });
    ApiClient api(optionsFor(server));
    const QString tok = QStringLiteral("tok");

    struct Case {
        const char* name;
        std::function<void()> call;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"login", [&] { (void)testsupport::awaitTask(api.login("a@b.in", "s3cret", "dev-1")); },
         R"({"email":"a@b.in","password":"s3cret","device_id":"dev-1"})"},
        {"register with phone",
         [&] {
             (void)testsupport::awaitTask(api.registerUser(
                 {.email = "a@b.in", .name = "Asha", .password = "pw", .phone = "98"}, "dev-1"));
         },
         R"({"name":"Asha","email":"a@b.in","password":"pw","phone":"98","device_id":"dev-1"})"},
        {"register without phone",
         [&] {
             (void)testsupport::awaitTask(
                 api.registerUser({.email = "a@b.in", .name = "Asha", .password = "pw"}, "dev-1"));
         },
         R"({"name":"Asha","email":"a@b.in","password":"pw","device_id":"dev-1"})"},
        {"register keeps the phone as typed",
         [&] {
             (void)testsupport::awaitTask(api.registerUser(
                 {.email = "a@b.in", .name = "Asha", .password = "pw", .phone = " +91 98 "}, "dev-1"));
         },
         R"({"name":"Asha","email":"a@b.in","password":"pw","phone":" +91 98 ","device_id":"dev-1"})"},
        {"logout", [&] { (void)testsupport::awaitTask(api.logout(tok)); }, "{}"},
        {"forgot", [&] { (void)testsupport::awaitTask(api.forgotPassword("a@b.in")); },
         R"({"email":"a@b.in"})"},
        {"reset",
         [&] {
             (void)testsupport::awaitTask(
                 api.resetPassword(PasswordReset{.email = "a@b.in", .code = "482913", .newPassword = "n"}));
         },
         R"({"email":"a@b.in","code":"482913","password":"n"})"},
        {"change", [&] { (void)testsupport::awaitTask(api.changePassword("old", "new", tok)); },
         R"({"current_password":"old","password":"new"})"},
        {"profile",
         [&] { (void)testsupport::awaitTask(api.updateProfile({.name = "Asha R", .email = "r@b.in"}, tok)); },
         R"({"name":"Asha R","email":"r@b.in"})"},
        {"sync push",
         [&] {
             (void)testsupport::awaitTask(
                 api.syncPush(tok, "dev-1", Json::array({Json{{"op", "upsert"}}}), "windows"));
         },
         R"({"device_id":"dev-1","mutations":[{"op":"upsert"}],"platform":"windows"})"},
        {"non-ASCII text travels as UTF-8",
         [&] {
             (void)testsupport::awaitTask(api.postResult("/parties", Json{{"name", "Rām ₹"}}, tok));
         },
         "{\"name\":\"R\xc4\x81m \xe2\x82\xb9\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        c.call();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().body, c.body);
    }
}

// The server's decoded view and its raw text are both checked. This proves that characters with
// special meaning in a URL are escaped, not passed through.
TEST(ApiClientTest, QueryValuesAndPathSegmentsArriveAsTyped) {
    FakeServer server;
    server.onMatch("GET", ".*", [](const RecordedRequest&) {
        return FakeReply::json(200, {{"results", Json::array()}});
    });
    ApiClient api(optionsFor(server));

    (void)testsupport::awaitTask(api.searchMedicines(QStringLiteral("B+ complex & 50%=x?"), std::nullopt));
    (void)testsupport::awaitTask(
        api.getResult(QStringLiteral("/sync/pull"), QStringLiteral("t"),
                      {{"since", "1700000000000"}, {"limit", "500"}, {"device_id", "d 1"}}));
    (void)testsupport::awaitTask(
        api.getResult("/bills/" + ApiClient::pathSegment(QStringLiteral("a/b?c#d é")), "t"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Decoding gives back the typed text. The raw form shows that + becomes %2B and a space
    // becomes %20, never +, so the server cannot read the + as a space.
    EXPECT_EQ(requests[0].queryValue("q"), std::optional<std::string>("B+ complex & 50%=x?"));
    EXPECT_EQ(requests[0].rawQuery, "q=B%2B%20complex%20%26%2050%25%3Dx%3F");
    // Parameters keep the order given, and only the space in "d 1" needed escaping.
    EXPECT_EQ(requests[1].rawQuery, "since=1700000000000&limit=500&device_id=d%201");
    // pathSegment escapes /, ?, # and non-ASCII text, so the whole value stays one segment. The
    // empty raw query below shows the ? did not start a query.
    EXPECT_EQ(requests[2].path, "/bills/a%2Fb%3Fc%23d%20%C3%A9");
    EXPECT_EQ(requests[2].rawQuery, "");
}

// Each path is rejected before any network use and comes back as status 0, so the server must
// record nothing.
TEST(ApiClientTest, PathsThatWouldLeaveTheirEndpointAreNotSent) {
    FakeServer server;
    server.onMatch("GET", ".*", [](const RecordedRequest&) { return FakeReply::json(200, Json::object()); });
    ApiClient api(optionsFor(server));
    // The paths are rejected for these shapes: an empty final segment, an empty middle segment, a
    // dot segment written raw or escaped, no leading slash, and a query inside the path.
    for (const QString& path :
         {QStringLiteral("/bills/"), QStringLiteral("/bills//cancel"),
          "/bills/" + ApiClient::pathSegment(QStringLiteral("..")), QStringLiteral("/bills/%2E"),
          QStringLiteral("bills"), QStringLiteral("/bills?x=1")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(testsupport::awaitTask(api.getResult(path, QStringLiteral("t"))).status, 0);
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

// The same route is registered again for each case, replacing the last reply. Both look-ups then
// read that one answer.
TEST(ApiClientTest, CatalogueLookUpsKeepOnlyObjects) {
    FakeServer server;
    ApiClient api(optionsFor(server));
    const Json hit = {{"name", "Dolo 650"}};
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<Json> barcode;
        std::vector<Json> search;
    };
    const std::vector<Case> cases = {
        {"hits", FakeReply::json(200, {{"results", {hit, 5, hit}}}), hit, {hit, hit}},
        {"empty list", FakeReply::json(200, {{"results", Json::array()}}), std::nullopt, {}},
        {"first not an object", FakeReply::json(200, {{"results", {"x", hit}}}), std::nullopt, {hit}},
        {"results not a list", FakeReply::json(200, {{"results", hit}}), std::nullopt, {}},
        {"status 201", FakeReply::json(201, {{"results", {hit}}}), std::nullopt, {}},
        {"status 500", FakeReply::json(500, {{"results", {hit}}}), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/medicines/search", c.reply);
        EXPECT_EQ(testsupport::awaitTask(api.lookupBarcode("890", std::nullopt)), c.barcode);
        EXPECT_EQ(testsupport::awaitTask(api.searchMedicines("dolo", std::nullopt)), c.search);
    }
    server.on("GET", "/config", FakeReply::json(200, {{"support_whatsapp", "+91"}}));
    EXPECT_EQ(testsupport::awaitTask(api.fetchConfig()), (Json{{"support_whatsapp", "+91"}}));
}

// The logout failure is logged with its method, path, status and body. The failed login writes
// nothing, and neither the token nor the password appears in any line.
TEST(ApiClientTest, QuietPostLogsFailuresWithoutSecrets) {
    FakeServer server;
    server.on("POST", "/auth/logout", FakeReply::text(503, "down for maintenance", "text/plain"));
    server.on("POST", "/auth/login", FakeReply::json(500, {{"message", "boom"}}));
    ApiClient api(optionsFor(server));
    LogCapture logs;

    EXPECT_EQ(testsupport::awaitTask(api.logout(QStringLiteral("SECRET-TOKEN"))), std::nullopt);
    (void)testsupport::awaitTask(api.login("a@b.in", "SECRET-PASSWORD", "dev"));

    EXPECT_EQ(logs.lines(),
              QStringList{QStringLiteral("[ApiClient] POST /auth/logout -> 503: down for maintenance")});
    EXPECT_FALSE(logs.joined().contains(QStringLiteral("SECRET")));
}

TEST(ApiClientTest, ARefusedAnswerIsLoggedWithItsStatusAndTheStartOfItsBody) {
    FakeServer server;
    // The page is 6 + 5000 + 7 = 5013 bytes long.
    const std::string page = "<html>" + std::string(5000, 'x') + "</html>";
    server.on("POST", "/auth/logout", FakeReply::text(502, page, "text/html"));
    ApiClient api(optionsFor(server));
    LogCapture logs;
    EXPECT_EQ(testsupport::awaitTask(api.logout(QStringLiteral("t"))), std::nullopt);
    ASSERT_EQ(logs.lines().size(), 1);
    // The logged body is cut to its first 200 characters: "<html>" plus 194 x's. A trailing mark
    // and the full byte count follow.
    const QString expected = QStringLiteral("[ApiClient] POST /auth/logout -> 502: <html>") +
                             QString(194, u'x') + QStringLiteral("\u2026 (5013 bytes in all)");
    EXPECT_EQ(logs.lines().front(), expected);
}

// describe() masks the values of token, refresh_token, code, password and access_token. It keeps
// other values such as page and email readable.
TEST(ApiClientTest, TheRequestRecorderMasksSecretsInBodiesAndQueries) {
    RecordedRequest request;
    request.method = "POST";
    request.path = "/auth/reset-password";
    request.rawQuery = "page=2&token=abc123&refresh_token=def456";
    request.body = R"({"email":"a@b.in","code":"482913","password":"pw-secret","access_token":"ghi789"})";
    const std::string line = request.describe();
    for (const char* secret : {"abc123", "def456", "482913", "pw-secret", "ghi789"})
        EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
    EXPECT_NE(line.find("page=2"), std::string::npos) << line;
    EXPECT_NE(line.find("a@b.in"), std::string::npos) << line;
}

TEST(ApiClientTest, AvatarUploadSendsOneFilePartAndCannotHangOnAStalledAnswer) {
    FakeServer server;
    server.on("POST", "/auth/avatar", FakeReply::json(200, {{"user", {{"avatar_url", "https://x/a.jpg"}}}}));
    // The explicit length of 18 keeps every byte of the literal, including any that would end a C
    // string early.
    const QByteArray jpeg("\xff\xd8\xff\xe0 pretend jpeg", 18);

    // Unscaled limits for the answer that arrives, so a loaded machine cannot time it out.
    const ApiResponse ok =
        testsupport::awaitTask(ApiClient(optionsFor(server, 1.0)).uploadAvatar(jpeg, QStringLiteral("tok")));
    EXPECT_EQ(ok.status, 200);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].files.size(), 1u);
    EXPECT_EQ(requests[0].files[0].name, "avatar");
    EXPECT_EQ(requests[0].files[0].fileName, "avatar.jpg");
    EXPECT_EQ(requests[0].files[0].content, jpeg.toStdString());
    EXPECT_EQ(requests[0].header("Authorization"), std::optional<std::string>("Bearer tok"));

    // The head arrives at once, then the body stops: the idle limit (30 s scaled to 300 ms) ends it.
    FakeReply stalled = FakeReply::text(200, "{\"user\":", "application/json");
    stalled.stallBody = true;
    server.on("POST", "/auth/avatar", stalled);
    ApiClient api(optionsFor(server, 0.01));
    LogCapture logs;
    QElapsedTimer clock;
    clock.start();
    const ApiResponse hung = testsupport::awaitTask(api.uploadAvatar(jpeg, QStringLiteral("tok")));
    EXPECT_EQ(hung.status, 0);
    EXPECT_LT(clock.elapsed(), 5000);
    // Unlike the plain time-outs above, a failed avatar upload writes its own log line.
    EXPECT_EQ(logs.lines(), QStringList{QStringLiteral("[ApiClient] avatar upload failed: timed out")});
}

TEST(ApiClientTest, OnlyHttpsOrLoopbackHttpBaseUrlsAreAccepted) {
    // The default constructor takes its base URL from the build-time macro.
    EXPECT_EQ(ApiClient().baseUrl(), QUrl(QStringLiteral(QUILLORA_API_BASE_URL)));
    // Only https, or plain http to a loopback address in IPv4 or IPv6 form, is accepted with the
    // /api/v1 path.
    EXPECT_NO_THROW(ApiClient(ApiClientOptions{QStringLiteral("https://api.example.in/api/v1")}));
    EXPECT_NO_THROW(ApiClient(ApiClientOptions{QStringLiteral("http://127.0.0.1:8080/api/v1")}));
    EXPECT_NO_THROW(ApiClient(ApiClientOptions{QStringLiteral("http://[::1]:8080/api/v1")}));
    // Each rejected URL breaks one rule. These include plain http to a non-loopback host, even one
    // whose name begins with localhost, and a private address. Others have a different or missing
    // path, embedded credentials, a query, another scheme, or are not a URL at all.
    for (const char* bad :
         {"http://api.example.in/api/v1", "http://localhost.example.in/api/v1", "http://10.0.0.2/api/v1",
          "https://api.example.in/api/v2", "https://api.example.in", "https://user:pw@api.example.in/api/v1",
          "https://api.example.in/api/v1?x=1", "ftp://api.example.in/api/v1", "not a url"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ApiClient(ApiClientOptions{QString::fromLatin1(bad)}), std::invalid_argument);
    }
}

TEST(ApiClientTest, MultipartUploadBoundsTheHeadAndEachPauseOfTheBody) {
    FakeServer server;
    server.on("POST", "/invoices/scan", FakeReply::json(201, {{"scan", {{"id", 7}}}}));
    // Head limit 120 s -> 1.2 s; body pauses 10 s -> 100 ms.
    ApiClient api(optionsFor(server, 0.01));
    // The double quotes in the file name test escaping in the part header. The recorded name shows
    // each quote sent with a backslash before it.
    const MultipartFile file{"file", QStringLiteral("bill \"march\".pdf"), "application/octet-stream",
                             "%PDF-1.4"};

    const ApiResponse ok = testsupport::awaitTask(
        api.postMultipart(QStringLiteral("/invoices/scan"), file, QStringLiteral("tok"), 120s, 10s));
    EXPECT_EQ(ok.status, 201);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].files.size(), 1u);
    EXPECT_EQ(requests[0].files[0].name, "file");
    EXPECT_EQ(requests[0].files[0].fileName, "bill \\\"march\\\".pdf");
    EXPECT_EQ(requests[0].files[0].contentType, "application/octet-stream");
    EXPECT_EQ(requests[0].files[0].content, "%PDF-1.4");

    FakeReply stalled = FakeReply::text(200, "{\"scan\":", "application/json");
    stalled.stallBody = true;
    server.on("POST", "/invoices/scan", stalled);
    QElapsedTimer clock;
    clock.start();
    const ApiResponse hung = testsupport::awaitTask(
        api.postMultipart(QStringLiteral("/invoices/scan"), file, QStringLiteral("tok"), 120s, 10s));
    EXPECT_EQ(hung.status, 0);
    // Ending under 1000 ms is only possible through the 100 ms pause limit, since the head limit
    // was scaled to 1.2 s.
    EXPECT_LT(clock.elapsed(), 1000) << "the body pause limit, not the head limit, ended it";
}
