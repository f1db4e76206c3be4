/*
 * Tests InvoiceScanService, which talks to a fake HTTP server through asynchronous tasks that
 * upload, fetch, retry, close and list invoice scans. Helpers build scan JSON, reduce each
 * response to a one-line description, and collect the tokens passed to the session's rejection
 * hook. The cases cover how a status and body become a user-facing sentence, the exact requests
 * and headers sent, how each status and body shape is read, and list validation. They also cover
 * the single hook call on 401, transport failures that are logged without the token, the longer
 * timeout given to uploads, and a close that finishes after its service is destroyed.
 */
#include "services/InvoiceScanService.h"
#include "TypedApiSetup.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

// A token made at run time, as the session hands it over.
QString scanToken() {
    // The token's exact text is later compared with the Authorization header and searched for in
    // captured logs.
    return QStringLiteral("scan-") + QString::number(40417);
}

// file_name follows the id; for example, id 4096 gives bill-4096.pdf.
Json scanJson(qint64 id, const char* status) {
    return Json{{"id", id}, {"status", status}, {"file_name", "bill-" + std::to_string(id) + ".pdf"}};
}

// What a call about one scan answered, on one line.
std::string describe(const InvoiceScanResponse& r) {
    // A parsed scan takes precedence, giving lines such as "scan 4096 queued". Otherwise the line
    // starts with "offline: " or "message: ", and a missing message reads as empty.
    if (r.scan)
        return "scan " + std::to_string(r.scan->id) + " " + r.scan->status.toStdString();
    return std::string(r.offline ? "offline: " : "message: ") + r.message.value_or(QString()).toStdString();
}

struct Rejections {
    // Every token the hook received, in order; tests clear it between cases.
    QStringList tokens;
    SessionRejectedHook hook() {
        // The lambda captures this, so the Rejections object must outlive every service that holds
        // the hook.
        return [this](const QString& token) {
            tokens << token;
        };
    }
};

} // namespace

TEST(InvoiceScanServiceTest, MessagesFollowTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        int status;
        std::optional<Json> body;
        const char* expected;
    };
    // A shared body whose message some statuses pass through and others replace with fixed text.
    const Json message{{"message", "Slow down, please."}};
    // For 422, the first errors field in the body's own key order that holds a text sentence wins,
    // so zeta beats alpha and empty or numeric lists are skipped. Without such a field it falls
    // back to message, then to "error N". 401, 404, 500 and 503 always use fixed sentences. 429
    // uses a non-empty message or its fixed text, and other statuses use a text message or the
    // generic sentence.
    const std::vector<Case> cases = {
        {"422 first field in key order", 422,
         Json::parse(
             R"({"message":"The data is invalid.","errors":{"zeta":["Z first."],"alpha":["A second."]}})"),
         "Z first."},
        {"422 skips a field without a sentence", 422,
         Json::parse(R"({"errors":{"file":[],"name":[7],"type":["Choose a PDF."]}})"), "Choose a PDF."},
        {"422 with empty errors falls to the message", 422,
         Json::parse(R"({"message":"The data is invalid.","errors":{}})"), "The data is invalid."},
        {"422 with errors not an object", 422, Json::parse(R"({"errors":["x"]})"),
         "Something went wrong (error 422)."},
        {"422 without a body", 422, std::nullopt, "Something went wrong (error 422)."},
        {"404 ignores the message", 404, message, "This scan was not found. Please scan the invoice again."},
        {"401 ignores the message", 401, message, "Your session has expired. Please log in again."},
        {"413", 413, message, "The file is too large to upload."},
        {"429 with a message", 429, message, "Slow down, please."},
        {"429 without one", 429, Json::object(), "Too many invoices scanned. Please try again later."},
        {"429 with an empty one", 429, Json{{"message", ""}},
         "Too many invoices scanned. Please try again later."},
        {"500 ignores the message", 500, message, "The server had a problem. Please try again."},
        {"503", 503, std::nullopt, "The server had a problem. Please try again."},
        {"other with a message", 409, message, "Slow down, please."},
        {"other with a message that is not text", 400, Json{{"message", 12}},
         "Something went wrong (error 400)."},
        {"other without", 302, std::nullopt, "Something went wrong (error 302)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InvoiceScanService::messageFor(c.status, c.body), QString::fromUtf8(c.expected));
    }
}

TEST(InvoiceScanServiceTest, EachCallSendsItsRequestWithTheTwoHeadersAndNoJsonBody) {
    FakeServer server;
    // Each route gives a fixed reply, and the server records requests in arrival order for the
    // checks below.
    server.on("POST", "/invoices/scan", FakeReply::json(201, {{"scan", scanJson(4096, "queued")}}));
    server.on("GET", "/invoices/scan/4096", FakeReply::json(200, {{"scan", scanJson(4096, "processing")}}));
    server.on("POST", "/invoices/scan/4096/retry",
              FakeReply::json(200, {{"scan", scanJson(4096, "queued")}}));
    server.on("POST", "/invoices/scan/4096/close", FakeReply::empty(204));
    server.on("GET", "/invoices/scans", FakeReply::json(200, {{"scans", Json::array()}}));
    const QString token = scanToken();
    InvoiceScanService service(optionsFor(server), ApiSession::fixed(token));
    const qint64 id = Json::parse("4096").get<qint64>();
    QByteArray pdf = QByteArray("%PDF-1.4 ") + QByteArray::number(id);
    const QString fileName = QStringLiteral("Balaji bill ") + QString::number(id) + QStringLiteral(".pdf");

    EXPECT_EQ(describe(awaitTask(service.upload(pdf, fileName))), "scan 4096 queued");
    EXPECT_EQ(describe(awaitTask(service.fetch(id))), "scan 4096 processing");
    EXPECT_EQ(describe(awaitTask(service.retry(id))), "scan 4096 queued");
    EXPECT_TRUE(awaitTask(service.close(id)));
    std::optional<QList<InvoiceScan>> listed = awaitTask(service.list({}));
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->isEmpty());

    const std::vector<RecordedRequest> requests = server.requests();
    // Exactly one request per call, in call order.
    ASSERT_EQ(requests.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {{"POST", "/invoices/scan"},
                                                                       {"GET", "/invoices/scan/4096"},
                                                                       {"POST", "/invoices/scan/4096/retry"},
                                                                       {"POST", "/invoices/scan/4096/close"},
                                                                       {"GET", "/invoices/scans"}};
    for (size_t i = 0; i < requests.size(); ++i) {
        const RecordedRequest& r = requests[i];
        SCOPED_TRACE(r.describe());
        EXPECT_EQ(r.method, expected[i].first);
        EXPECT_EQ(r.path, expected[i].second);
        EXPECT_EQ(r.header("Accept"), std::optional<std::string>("application/json"));
        EXPECT_EQ(r.header("Authorization"), std::optional<std::string>("Bearer " + token.toStdString()));
        // The raw body is empty for all five requests; the upload's PDF appears only among the
        // parsed form files checked below.
        EXPECT_EQ(r.body, "");
        // Only the upload may carry a Content-Type, the multipart header checked after the loop.
        if (i > 0) {
            EXPECT_EQ(r.header("Content-Type"), std::nullopt);
        }
    }
    const RecordedRequest& form = requests.front();
    ASSERT_EQ(form.files.size(), 1u);
    EXPECT_EQ(form.files[0].name, "file");
    EXPECT_EQ(form.files[0].fileName, fileName.toStdString());
    // The file part goes under the field name "file" as a generic byte stream, with the caller's
    // file name and bytes unchanged.
    EXPECT_EQ(form.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(form.files[0].content, pdf.toStdString());
    EXPECT_TRUE(form.header("Content-Type").value_or("").starts_with("multipart/form-data"));
}

TEST(InvoiceScanServiceTest, AnswersAreReadByTheirStatusAndShape) {
    FakeServer server;
    InvoiceScanService service(optionsFor(server), ApiSession::fixed(scanToken()));
    const qint64 id = Json::parse("77").get<qint64>();
    struct Case {
        const char* name;
        FakeReply reply;
        std::string scanCall;
        bool closed;
    };
    // fetch, retry and upload must read the same reply alike. 200 or 202 with a scan object yields
    // the scan, a missing scan yields the body's message, and a non-object scan or a 204 gives the
    // generic sentence. close is true only for 204.
    const std::vector<Case> cases = {
        {"200 with a scan", FakeReply::json(200, {{"scan", scanJson(77, "done")}}), "scan 77 done", false},
        {"202 with a scan", FakeReply::json(202, {{"scan", scanJson(77, "queued")}}), "scan 77 queued",
         false},
        {"200 without a scan", FakeReply::json(200, {{"message", "Odd."}}), "message: Odd.", false},
        {"200 with a scan that is not an object", FakeReply::json(200, {{"scan", 77}}),
         "message: Something went wrong (error 200).", false},
        {"204", FakeReply::empty(204), "message: Something went wrong (error 204).", true},
        {"404", FakeReply::json(404, {{"message", "Gone."}}),
         "message: This scan was not found. Please scan the invoice again.", false},
        {"HTML 502", FakeReply::text(502, "<html>Bad gateway</html>", "text/html"),
         "message: The server had a problem. Please try again.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers its reply for every path under /invoices/scan, on both methods.
        for (const char* method : {"GET", "POST"})
            server.onMatch(method, "/invoices/scan.*",
                           [reply = c.reply](const RecordedRequest&) { return reply; });
        EXPECT_EQ(describe(awaitTask(service.fetch(id))), c.scanCall);
        EXPECT_EQ(describe(awaitTask(service.retry(id))), c.scanCall);
        EXPECT_EQ(describe(awaitTask(service.upload(QByteArray("x"), QString::fromUtf8("a.pdf")))),
                  c.scanCall);
        EXPECT_EQ(awaitTask(service.close(id)), c.closed) << "true exactly for 204";
    }
}

TEST(InvoiceScanServiceTest, TheListSucceedsOnlyOn200WithAnArray) {
    FakeServer server;
    InvoiceScanService service(optionsFor(server), ApiSession::fixed(scanToken()));
    // Besides scans 9 and 3 the array holds 5, "x" and an empty array, which the list must drop,
    // keeping 9 and 3 in their order.
    const Json scans = Json::array({scanJson(9, "done"), 5, "x", scanJson(3, "queued"), Json::array()});
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<std::vector<qint64>> ids;
        std::optional<QString> error;
    };
    const std::vector<Case> cases = {
        {"200 keeps the objects in order", FakeReply::json(200, {{"scans", scans}}),
         std::vector<qint64>{9, 3}, std::nullopt},
        {"200 empty", FakeReply::json(200, {{"scans", Json::array()}}), std::vector<qint64>{}, std::nullopt},
        {"201 is not a list", FakeReply::json(201, {{"scans", Json::array()}}), std::nullopt,
         QStringLiteral("Something went wrong (error 201).")},
        {"200 without an array", FakeReply::json(200, {{"scans", Json::object()}}), std::nullopt,
         QStringLiteral("Something went wrong (error 200).")},
        {"429", FakeReply::json(429, Json::object()), std::nullopt,
         QStringLiteral("Too many invoices scanned. Please try again later.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/invoices/scans", c.reply);
        std::vector<QString> errors;
        // On success the sink must never be called; on failure it gets the sentence exactly once.
        InvoiceScanService::ErrorSink onError = [&errors](const QString& sentence) {
            errors.push_back(sentence);
        };
        // nullopt means failure, while an empty list is still a success.
        const std::optional<QList<InvoiceScan>> listed = awaitTask(service.list(std::move(onError)));
        std::optional<std::vector<qint64>> ids;
        if (listed) {
            ids.emplace();
            for (const InvoiceScan& scan : *listed)
                ids->push_back(scan.id);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(errors, c.error ? std::vector<QString>{*c.error} : std::vector<QString>{});
    }
}

TEST(InvoiceScanServiceTest, A401TellsTheHookOnceWithThatCallsToken) {
    FakeServer server;
    // Every invoice path answers 401, for both GET and POST.
    for (const char* method : {"GET", "POST"})
        server.onMatch(method, "/invoices/.*", [](const RecordedRequest&) {
            return FakeReply::json(401, {{"message", "Token expired."}});
        });
    Rejections rejections;
    const QString token = scanToken();
    InvoiceScanService service(optionsFor(server), ApiSession::fixed(token, rejections.hook()));
    const qint64 id = Json::parse("12").get<qint64>();
    const QString expired = QStringLiteral("message: Your session has expired. Please log in again.");

    struct Case {
        const char* name;
        std::function<QString()> call;
    };
    const std::vector<Case> cases = {
        {"upload",
         [&] {
             return QString::fromStdString(
                 describe(awaitTask(service.upload("x", QString::fromUtf8("b.pdf")))));
         }},
        {"fetch",
         [&] {
             return QString::fromStdString(describe(awaitTask(service.fetch(id))));
         }},
        {"retry",
         [&] {
             return QString::fromStdString(describe(awaitTask(service.retry(id))));
         }},
        {"close",
         [&] {
             // close reports only a boolean, so false is mapped to the expired line to share one
             // comparison with the other calls.
             return awaitTask(service.close(id)) ? QStringLiteral("closed") : expired;
         }},
        {"list",
         [&] {
             QString error;
             InvoiceScanService::ErrorSink onError = [&error](const QString& s) {
                 error = s;
             };
             // The sink keeps the sentence so it can be compared in the same "message: " form as
             // the other calls.
             EXPECT_EQ(awaitTask(service.list(std::move(onError))), std::nullopt);
             return QStringLiteral("message: ") + error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rejections.tokens.clear();
        EXPECT_EQ(c.call(), expired);
        // Exactly one hook call per rejected request, carrying the token that request used.
        EXPECT_EQ(rejections.tokens, QStringList{token});
    }
}

TEST(InvoiceScanServiceTest, ACallWithoutAnAnswerLogsItsTransportErrorWithoutTheToken) {
    FakeServer server;
    for (const char* method : {"GET", "POST"})
        server.onMatch(method, "/invoices/.*", [](const RecordedRequest&) {
            // The reply is marked dropped, and every call is then expected to report offline
            // instead of reading a status.
            return FakeReply::json(200, {{"scan", scanJson(1, "done")}}).dropped();
        });
    const QString token = scanToken();
    Rejections rejections;
    InvoiceScanService service(optionsFor(server), ApiSession::fixed(token, rejections.hook()));
    const qint64 id = Json::parse("5").get<qint64>();
    testsupport::LogCapture logs;

    const std::string offline = "offline: " + InvoiceScanService::kOfflineMessage.toStdString();
    EXPECT_EQ(describe(awaitTask(service.upload("x", QString::fromUtf8("b.pdf")))), offline);
    EXPECT_EQ(describe(awaitTask(service.fetch(id))), offline);
    EXPECT_EQ(describe(awaitTask(service.retry(id))), offline);
    EXPECT_FALSE(awaitTask(service.close(id)));
    QStringList errors;
    InvoiceScanService::ErrorSink onError = [&errors](const QString& s) {
        errors << s;
    };
    EXPECT_EQ(awaitTask(service.list(std::move(onError))), std::nullopt);
    EXPECT_EQ(errors, QStringList{InvoiceScanService::kOfflineMessage});

    const QStringList lines = logs.lines();
    // One log line per call, in call order; fetch logs under the name "poll".
    ASSERT_EQ(lines.size(), 5) << logs.joined().toStdString();
    const char* calls[] = {"upload", "poll", "retry", "close", "list"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(calls[i]);
        const QString prefix = QStringLiteral("[InvoiceScan] %1 failed: ").arg(QLatin1String(calls[i]));
        EXPECT_TRUE(lines[i].startsWith(prefix)) << lines[i].toStdString();
        EXPECT_GT(lines[i].size(), prefix.size()) << "the transport's error follows";
    }
    // No log line may contain the token or the word Bearer, and a transport failure must not
    // trigger the rejection hook.
    EXPECT_FALSE(logs.joined().contains(token));
    EXPECT_FALSE(logs.joined().contains(QStringLiteral("Bearer")));
    EXPECT_TRUE(rejections.tokens.isEmpty());
}

TEST(InvoiceScanServiceTest, OnlyTheUploadWaitsLongForItsAnswer) {
    FakeServer server;
    const Json done{{"scan", scanJson(8, "done")}};
    server.on("POST", "/invoices/scan", FakeReply::json(201, done).after(1200ms));
    server.on("GET", "/invoices/scan/8", FakeReply::json(200, done).after(1200ms));
    // 20 s become 400 ms, 120 s become 2.4 s.
    InvoiceScanService service(optionsFor(server, 0.02), ApiSession::fixed(scanToken()));
    // With the 0.02 scale, the 1.2 s delay exceeds the fetch's timeout but fits within the
    // upload's, so the fetch reports offline and the upload succeeds.
    EXPECT_EQ(describe(awaitTask(service.fetch(8))),
              "offline: " + InvoiceScanService::kOfflineMessage.toStdString());
    EXPECT_EQ(describe(awaitTask(service.upload("x", QString::fromUtf8("b.pdf")))), "scan 8 done");
}

TEST(InvoiceScanServiceTest, ACloseOutlivesTheService) {
    FakeServer server;
    server.on("POST", "/invoices/scan/3/close", FakeReply::empty(204).after(100ms));
    auto service = std::make_unique<InvoiceScanService>(optionsFor(server), ApiSession::fixed(scanToken()));
    // The task starts before the service is destroyed, yet awaiting it afterwards must still yield
    // true after exactly one request.
    QCoro::Task<bool> closing = service->close(Json::parse("3").get<qint64>());
    service.reset();
    EXPECT_TRUE(awaitTask(std::move(closing)));
    EXPECT_EQ(server.requestsTo("POST", "/invoices/scan/3/close").size(), 1u);
}
