/*
 * Tests BillingApi against a local fake server: how saves, reads, lists and cancels map HTTP
 * answers to typed outcomes, what query and body each call sends, how long each kind of call
 * waits, and how a 401 reaches the session's hook. Each test registers canned replies per method
 * and path, builds the API with options pointing at that server, a fixed or counting token session
 * and a test clock, then awaits calls synchronously. It checks both the returned outcomes and the
 * requests the server recorded. Helpers reduce results to one-line strings so expected outcomes
 * fit in tables.
 */
#include "services/BillingApi.h"
#include "TypedApiSetup.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/QtPrinters.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A minimal bill object whose invoice number is "INV-" plus the id.
Json billObject(const std::string& id) {
    return Json{{"id", id}, {"invoice_no", "INV-" + id}, {"total_paise", 11800}};
}

// Prints the stock as {key:value,...} in the container's iteration order, which the expected
// strings show sorted by key text ("12.5" before "7" before "b2"). A comma goes before every entry
// once the output holds more than the opening brace.
std::string stockText(const BatchStock& stock) {
    std::string out = "{";
    for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
        if (out.size() > 1)
            out += ',';
        out += it.key().toStdString() + ":" + std::to_string(it.value());
    }
    return out + "}";
}

// One line per outcome, so a table of cases compares and prints plainly.
std::string describe(const BillResult& result) {
    // std::to_string on the bool replayed prints 0 or 1.
    if (const std::optional<BillCreated>& r = result.value) {
        return "created " + r->bill.id.toStdString() + " " + r->bill.invoiceNo.toStdString() +
               " replayed=" + std::to_string(r->replayed) + " stock=" + stockText(r->stock);
    }
    // Offline is checked before refusals, so an unreachable server never prints as a refusal.
    if (result.offline())
        return "offline";
    // Prints each refusal kind as a tag followed by one space-separated entry per line, with
    // fields joined by '|' and booleans as 0 or 1. The empty alternative prints nothing, which
    // sends describe on to the failure message.
    struct Describe {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const BillPricesChanged& r) const {
            std::string out = "prices";
            for (const StalePrice& p : r.prices) {
                out += ' ';
                out += p.batchId.toStdString() + "|" + p.name.toStdString() + "|" + p.batchNo.toStdString() +
                       "|" + std::to_string(p.sentMrpPaise) + "|" + std::to_string(p.mrpPaise) + "|" +
                       std::to_string(p.batchVersion) + "|" + std::to_string(p.priceChanged);
            }
            return out;
        }
        std::string operator()(const BillStockShort& r) const {
            std::string out = "short";
            for (const StockShort& s : r.shorts) {
                out += ' ';
                out += s.batchId.toStdString() + "|" + s.name.toStdString() + "|" + s.batchNo.toStdString() +
                       "|" + std::to_string(s.requestedUnits) + "|" + std::to_string(s.availableUnits);
            }
            return out;
        }
        std::string operator()(const BillBatchesUnavailable& r) const {
            std::string out = "unavailable";
            for (const UnavailableBatch& b : r.batches) {
                out += ' ';
                out += b.batchId.toStdString() + "|" + b.name.toStdString() + "|" + b.batchNo.toStdString() +
                       "|" + b.reason.toStdString();
            }
            return out;
        }
    };
    const std::string refused = std::visit(Describe{}, result.refused);
    if (!refused.empty())
        return refused;
    return "failed: " + result.message.value_or(QString()).toStdString();
}

// A fixed cart with a fixed bill id; sending the same id again is what a replayed answer refers
// to.
Json cartBody() {
    return Json::parse(R"({"id":"7f9c2f4e-1b7a-4c1e-9a57-2f43b1c0d001","device_id":"dev-1",
        "payment_mode":"cash","received_paise":20000,"party_id":null,"customer_name":null,
        "customer_phone":null,"customer_gstin":null,"customer_state_code":null,"customer_address":null,
        "lines":[{"batch_id":"b-1","qty_units":10,"mrp_paise":11800,"batch_version":3,"discount_bp":0}]})");
}

} // namespace

// Each reply is served both for create (POST /bills) and for update (PATCH /bills/b1), and both
// must map the same way. replayed counts only as a JSON true, and a 200 or 201 without a readable
// bill object is a generic failure naming the status. In a price_changed line, 3250.0 prints as
// 3250, a numeric batch_id 9 becomes "9", and missing fields are empty or 0. A line that is not an
// object, or a name held as a number, turns the whole answer into a plain failure. A missing
// unavailability reason becomes not_found, and insufficient_stock is read only under 422.
TEST(BillingApiTest, SaveAnswersMapToBillResults) {
    struct Case {
        const char* name;
        FakeReply reply;
        std::string expected;
    };
    const std::string generic200 = "failed: Something went wrong (error 200). Please try again.";
    const std::vector<Case> cases = {
        {"201 with bill, no batches", FakeReply::json(201, {{"bill", billObject("b1")}}),
         "created b1 INV-b1 replayed=0 stock={}"},
        {"200 replayed with batches",
         FakeReply::json(200, {{"bill", billObject("b1")},
                               {"replayed", true},
                               {"batches", {{{"batch_id", "x1"}, {"qty_units", 40}}}}}),
         "created b1 INV-b1 replayed=1 stock={x1:40}"},
        {"replayed as text is not true",
         FakeReply::json(200, {{"bill", billObject("b1")}, {"replayed", "true"}}),
         "created b1 INV-b1 replayed=0 stock={}"},
        {"200 without bill", FakeReply::json(200, {{"ok", true}}), generic200},
        {"200 with a bill list", FakeReply::json(200, {{"bill", Json::array()}}), generic200},
        {"201 with an unreadable bill", FakeReply::json(201, {{"bill", {{"items", "none"}}}}),
         "failed: Something went wrong (error 201). Please try again."},
        {"409 price changed",
         FakeReply::json(409, {{"error", "price_changed"},
                               {"message", "Prices changed"},
                               {"lines",
                                {{{"index", 0},
                                  {"batch_id", "b-1"},
                                  {"name", "Dolo 650"},
                                  {"batch_no", "DL24"},
                                  {"sent_mrp_paise", 3000},
                                  {"mrp_paise", 3250.0},
                                  {"batch_version", 4},
                                  {"price_changed", true}},
                                 {{"batch_id", 9}, {"price_changed", false}}}}}),
         "prices b-1|Dolo 650|DL24|3000|3250|4|1 9|||0|0|0|0"},
        {"409 price changed without lines", FakeReply::json(409, {{"error", "price_changed"}}), "prices"},
        {"409 price changed with a line that is not an object",
         FakeReply::json(409, {{"error", "price_changed"}, {"message", "Prices changed"}, {"lines", {1}}}),
         "failed: Prices changed"},
        {"409 price changed with a numeric name",
         FakeReply::json(409, {{"error", "price_changed"}, {"lines", {{{"batch_id", "b"}, {"name", 5}}}}}),
         "failed: Something went wrong (error 409). Please try again."},
        {"409 other code", FakeReply::json(409, {{"error", "duplicate"}, {"message", "Already saved"}}),
         "failed: Already saved"},
        {"422 insufficient stock",
         FakeReply::json(422, {{"error", "insufficient_stock"},
                               {"lines",
                                {{{"batch_id", "b-1"},
                                  {"name", "Dolo 650"},
                                  {"batch_no", "DL24"},
                                  {"requested_units", 30},
                                  {"available_units", 12}}}}}),
         "short b-1|Dolo 650|DL24|30|12"},
        {"422 batch unavailable",
         FakeReply::json(422, {{"error", "batch_unavailable"},
                               {"lines",
                                {{{"batch_id", "b-1"}, {"name", "Dolo"}, {"reason", "expired"}},
                                 {{"batch_id", "b-2"}, {"batch_no", "X9"}}}}}),
         "unavailable b-1|Dolo||expired b-2||X9|not_found"},
        {"422 other code with field errors",
         FakeReply::json(422, {{"error", "invalid"},
                               {"errors", {{"customer_gstin", {"The GSTIN is not valid."}}}},
                               {"message", "The given data was invalid."}}),
         "failed: The GSTIN is not valid."},
        {"insufficient stock under 409",
         FakeReply::json(409, {{"error", "insufficient_stock"}, {"lines", Json::array()}}),
         "failed: Something went wrong (error 409). Please try again."},
        {"500 HTML", FakeReply::text(500, "<html>oops</html>", "text/html"),
         "failed: Something went wrong (error 500). Please try again."},
        {"401", FakeReply::json(401, {{"message", "Unauthenticated."}}),
         "failed: Your session has expired. Please log in again."},
    };

    FakeServer server;
    std::vector<QString> rejected;
    BillingApi api(
        optionsFor(server),
        ApiSession::fixed(kToken, [&rejected](const QString& token) { rejected.push_back(token); }),
        testClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/bills", c.reply);
        EXPECT_EQ(describe(testsupport::awaitTask(api.create(cartBody()))), c.expected);
        server.on("PATCH", "/bills/b1", c.reply);
        EXPECT_EQ(describe(testsupport::awaitTask(api.update(QStringLiteral("b1"), cartBody()))), c.expected);
    }
    // Only the two 401 answers reached the hook, each with the token of its request.
    EXPECT_EQ(rejected, (std::vector<QString>{kToken, kToken}));

    FakeServer gone;
    // The server is stopped before any call, so both create and update report offline.
    BillingApi offline(optionsFor(gone), ApiSession::fixed(kToken), testClock());
    gone.stop();
    EXPECT_EQ(describe(testsupport::awaitTask(offline.create(cartBody()))), "offline");
    EXPECT_EQ(describe(testsupport::awaitTask(offline.update(QStringLiteral("b1"), cartBody()))), "offline");
}

TEST(BillingApiTest, StockFiguresSkipWhatIsNotAnEntry) {
    // The entries show the rules: non-objects and entries without a usable batch_id are skipped,
    // and a numeric batch_id becomes its text. A missing qty is 0, while a qty that is not a
    // number drops the entry. A real qty is cut toward zero (-2.7 to -2, 12.0 to 12), and a
    // repeated id keeps its last figure (b3:9).
    const Json batches = Json::parse(R"([
        {"batch_id": 7, "qty_units": 12.0},
        "b-text", 5, null,
        {"batch_id": "b2"},
        {"batch_id": "b3", "qty_units": 4},
        {"batch_id": "b3", "qty_units": 9},
        {"qty_units": 3},
        {"batch_id": "b4", "qty_units": "lots"},
        {"batch_id": {"nested": 1}, "qty_units": 1},
        {"batch_id": 12.5, "qty_units": -2.7}
    ])");
    EXPECT_EQ(stockText(batchStockFromAnswer(Json{{"batches", batches}})), "{12.5:-2,7:12,b2:0,b3:9}");
    // A batches value that is not a list, or no batches key at all, gives empty stock.
    EXPECT_EQ(stockText(batchStockFromAnswer(Json{{"batches", "none"}})), "{}");
    EXPECT_EQ(stockText(batchStockFromAnswer(Json::object())), "{}");

    // The same figures come back with a created bill and with a cancelled one.
    FakeServer server;
    // Create and cancel answers read their figures the same way.
    server.on("POST", "/bills", FakeReply::json(201, {{"bill", billObject("b1")}, {"batches", batches}}));
    server.on("POST", "/bills/b1/cancel",
              FakeReply::json(200, {{"bill", billObject("b1")}, {"batches", batches}}));
    BillingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());
    EXPECT_EQ(describe(testsupport::awaitTask(api.create(cartBody()))),
              "created b1 INV-b1 replayed=0 stock={12.5:-2,7:12,b2:0,b3:9}");
    const ApiOutcome<CancelledBill> cancelled =
        testsupport::awaitTask(api.cancel(QStringLiteral("b1"), QStringLiteral("dev-1"), QString()));
    ASSERT_TRUE(cancelled.value);
    EXPECT_EQ(cancelled.status, 200);
    EXPECT_EQ(cancelled.value->bill.invoiceNo, QStringLiteral("INV-b1"));
    EXPECT_EQ(stockText(cancelled.value->stock), "{12.5:-2,7:12,b2:0,b3:9}");
}

// Keys appear only when given, always in the order from, to, q, due, page, per_page. Dates print
// as yyyy-MM-dd with a four-digit year, so year 987 becomes 0987. The search is trimmed and
// dropped when blank, due appears only when true as "1", and per_page is always 30. Symbols in the
// search arrive as the same text.
TEST(BillingApiTest, ListQueryHoldsOnlyTheGivenKeysInOrder) {
    using Query = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        std::optional<QDate> from;
        std::optional<QDate> to;
        QString search;
        bool due;
        int page;
        Query expected;
    };
    const std::vector<Case> cases = {
        {"due only, blank search",
         std::nullopt,
         std::nullopt,
         QStringLiteral("   "),
         true,
         1,
         {{"due", "1"}, {"page", "1"}, {"per_page", "30"}}},
        {"everything",
         QDate(2024, 3, 1),
         QDate(2024, 3, 31),
         QStringLiteral("  Asha Rao "),
         true,
         4,
         {{"from", "2024-03-01"},
          {"to", "2024-03-31"},
          {"q", "Asha Rao"},
          {"due", "1"},
          {"page", "4"},
          {"per_page", "30"}}},
        {"only a to date",
         std::nullopt,
         QDate(987, 1, 9),
         QString(),
         false,
         2,
         {{"to", "0987-01-09"}, {"page", "2"}, {"per_page", "30"}}},
        {"search with symbols",
         QDate(2024, 12, 25),
         std::nullopt,
         QStringLiteral("a&b=c #1"),
         false,
         1,
         {{"from", "2024-12-25"}, {"q", "a&b=c #1"}, {"page", "1"}, {"per_page", "30"}}},
    };
    FakeServer server;
    server.on("GET", "/bills", FakeReply::json(200, {{"data", Json::array()}, {"meta", {{"last_page", 3}}}}));
    BillingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per case makes the first recorded request this call's.
        server.clearRequests();
        const ApiOutcome<BillPage> page =
            testsupport::awaitTask(api.list(c.from, c.to, c.search, c.due, c.page));
        EXPECT_TRUE(page.value);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests().front().method, "GET");
        EXPECT_EQ(server.requests().front().query, c.expected);
        // Every read carries the session token as a bearer header.
        EXPECT_EQ(server.requests().front().header("Authorization"), "Bearer tok-1");
    }
}

// Reads accept only status 200 and only when the expected object is present. A 200 without a shop
// is a failure that keeps status 200 and carries the generic message. A 201 for a bill or a cancel
// is refused with its status kept. A 422 keeps the server's message.
TEST(BillingApiTest, ReadsNeedExactly200AndTheirObject) {
    FakeServer server;
    BillingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());

    server.on("GET", "/shops/current",
              FakeReply::json(200, {{"shop", {{"name", "Asha Medicals"}}}, {"has_data", true}}));
    const ApiOutcome<ShopProfile> shop = testsupport::awaitTask(api.shop());
    ASSERT_TRUE(shop.value);
    EXPECT_EQ(shop.value->name, QStringLiteral("Asha Medicals"));
    EXPECT_EQ(shop.message, std::nullopt);

    server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", true}}));
    const ApiOutcome<ShopProfile> noShop = testsupport::awaitTask(api.shop());
    EXPECT_FALSE(noShop.value);
    EXPECT_EQ(noShop.status, 200);
    EXPECT_EQ(noShop.message, QStringLiteral("Something went wrong (error 200). Please try again."));

    // A slash in a bill id is percent-encoded, so "b/1" is requested as /bills/b%2F1.
    server.on("GET", "/bills/b%2F1", FakeReply::json(201, {{"bill", billObject("b1")}}));
    const ApiOutcome<Bill> created = testsupport::awaitTask(api.get(QStringLiteral("b/1")));
    EXPECT_FALSE(created.value);
    EXPECT_EQ(created.status, 201);

    server.on("GET", "/bills/b1", FakeReply::json(200, {{"bill", billObject("b1")}}));
    const ApiOutcome<Bill> bill = testsupport::awaitTask(api.get(QStringLiteral("b1")));
    ASSERT_TRUE(bill.value);
    EXPECT_EQ(bill.value->invoiceNo, QStringLiteral("INV-b1"));

    server.on("GET", "/bills", FakeReply::json(422, {{"message", "Bad date"}}));
    const ApiOutcome<BillPage> refused = testsupport::awaitTask(api.list({}, {}, {}, false, 1));
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.message, QStringLiteral("Bad date"));

    server.on("POST", "/bills/b1/cancel", FakeReply::json(201, {{"bill", billObject("b1")}}));
    const ApiOutcome<CancelledBill> cancel201 =
        testsupport::awaitTask(api.cancel(QStringLiteral("b1"), QStringLiteral("dev-1"), QString()));
    EXPECT_FALSE(cancel201.value);
    EXPECT_EQ(cancel201.status, 201);
}

// Every write must send exactly the JSON it was given, compared through dump. An update body
// without an id goes out as it is, and every request carries the bearer token and a Content-Type
// starting with application/json; rfind at position 0 is a prefix test.
TEST(BillingApiTest, WritesSendTheCallersBodyUnchanged) {
    FakeServer server;
    BillingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());
    const Json body = cartBody();
    const Json fields = Json::parse(R"({"name":"Asha Medicals","legal_name":null,"gstin":"29ABCDE1234F1Z5",
        "default_gst_rate_bp":1200,"pharmacist_reg_date":null})");

    // The first attempt's answer is lost; the second carries the same bill id and is recognised.
    server.on("POST", "/bills", FakeReply::json(201, {{"bill", billObject("b1")}}));
    (void)testsupport::awaitTask(api.create(body));
    server.on("POST", "/bills", FakeReply::json(200, {{"bill", billObject("b1")}, {"replayed", true}}));
    EXPECT_EQ(describe(testsupport::awaitTask(api.create(body))), "created b1 INV-b1 replayed=1 stock={}");

    Json edit = body;
    edit.erase("id");
    server.on("PATCH", "/bills/b1", FakeReply::json(200, {{"bill", billObject("b1")}}));
    (void)testsupport::awaitTask(api.update(QStringLiteral("b1"), edit));

    server.on("PATCH", "/shops/current", FakeReply::json(200, {{"shop", {{"name", "Asha Medicals"}}}}));
    const ApiOutcome<ShopProfile> saved = testsupport::awaitTask(api.updateShop(fields));
    EXPECT_TRUE(saved.value);

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].json().dump(), body.dump());
    EXPECT_EQ(requests[1].json().dump(), body.dump());
    EXPECT_EQ(requests[2].method, "PATCH");
    EXPECT_EQ(requests[2].path, "/bills/b1");
    EXPECT_EQ(requests[2].json().dump(), edit.dump());
    EXPECT_EQ(requests[3].method, "PATCH");
    EXPECT_EQ(requests[3].path, "/shops/current");
    EXPECT_EQ(requests[3].json().dump(), fields.dump());
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
        EXPECT_EQ(r.header("Content-Type").value_or("").rfind("application/json", 0), 0u);
    }
}

// The reason is trimmed and left out when null or blank. When present, it comes before device_id
// in the body.
TEST(BillingApiTest, CancelBodyOmitsABlankReason) {
    struct Case {
        QString reason;
        std::string body;
    };
    const std::vector<Case> cases = {
        {QString(), R"({"device_id":"dev-1"})"},
        {QStringLiteral(" \t "), R"({"device_id":"dev-1"})"},
        {QStringLiteral("  Wrong customer "), R"({"reason":"Wrong customer","device_id":"dev-1"})"},
    };
    FakeServer server;
    server.on("POST", "/bills/b1/cancel", FakeReply::json(200, {{"bill", billObject("b1")}}));
    BillingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.clearRequests();
        const ApiOutcome<CancelledBill> result =
            testsupport::awaitTask(api.cancel(QStringLiteral("b1"), QStringLiteral("dev-1"), c.reason));
        EXPECT_TRUE(result.value);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests().front().json().dump(), c.body);
    }
}

TEST(BillingApiTest, SavesAndCancelsWait20SecondsEditsAndReads8) {
    // Time-outs scaled by 1/20: 8 s becomes 400 ms and 20 s becomes 1 s. The answers take 450 ms, so the
    // short limit always fires first and the long one leaves room for a slow sanitizer build.
    FakeServer server;
    const FakeReply slowBill = FakeReply::json(200, {{"bill", billObject("b1")}}).after(450ms);
    server.on("POST", "/bills", slowBill);
    server.on("PATCH", "/bills/b1", slowBill);
    server.on("POST", "/bills/b1/cancel", slowBill);
    server.on("GET", "/bills/b1", slowBill);
    server.on("GET", "/shops/current", FakeReply::json(200, {{"shop", {{"name", "A"}}}}).after(450ms));
    BillingApi api(optionsFor(server, 1.0 / 20), ApiSession::fixed(kToken), testClock());

    // A save waits up to the long limit, so the slow answer still arrives.
    EXPECT_EQ(describe(testsupport::awaitTask(api.create(cartBody()))),
              "created b1 INV-b1 replayed=0 stock={}");
    // An update uses the short limit, times out and reports offline.
    EXPECT_EQ(describe(testsupport::awaitTask(api.update(QStringLiteral("b1"), cartBody()))), "offline");
    const ApiOutcome<CancelledBill> cancelled =
        testsupport::awaitTask(api.cancel(QStringLiteral("b1"), QStringLiteral("dev-1"), QString()));
    // A cancel also uses the long limit.
    EXPECT_EQ(cancelled.status, 200);
    const ApiOutcome<Bill> bill = testsupport::awaitTask(api.get(QStringLiteral("b1")));
    // A read that times out reports status 0 with the no-connection sentence.
    EXPECT_EQ(bill.status, 0);
    EXPECT_EQ(bill.message, QStringLiteral("No internet connection."));
    EXPECT_EQ(testsupport::awaitTask(api.shop()).status, 0);
}

TEST(BillingApiTest, EveryCallReportsA401WithItsOwnToken) {
    FakeServer server;
    // Every method and path answers 401 with an empty object.
    server.onMatch("GET", ".*", [](const RecordedRequest&) { return FakeReply::json(401, Json::object()); });
    server.onMatch("POST", ".*", [](const RecordedRequest&) { return FakeReply::json(401, Json::object()); });
    server.onMatch("PATCH", ".*",
                   [](const RecordedRequest&) { return FakeReply::json(401, Json::object()); });
    // Each call reads the session's token once, as it starts: t1 for the first call, t2 for the next...
    int calls = 0;
    // Counts token reads, so t1, t2 and so on show how often and in what order the calls asked for
    // the token.
    const auto nextToken = [&calls] {
        return QStringLiteral("t%1").arg(++calls);
    };
    std::vector<QString> heard;
    BillingApi api(optionsFor(server),
                   ApiSession{nextToken,
                              [&heard](const QString& token) {
                                  heard.push_back(token);
                              }},
                   testClock());

    const QString expired = QStringLiteral("Your session has expired. Please log in again.");
    EXPECT_EQ(testsupport::awaitTask(api.shop()).message, expired);
    EXPECT_EQ(testsupport::awaitTask(api.updateShop(Json::object())).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.list({}, {}, {}, false, 1)).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.get(QStringLiteral("b1"))).message, expired);
    EXPECT_EQ(describe(testsupport::awaitTask(api.create(cartBody()))), "failed: " + expired.toStdString());
    EXPECT_EQ(testsupport::awaitTask(api.cancel(QStringLiteral("b1"), QStringLiteral("d"), {})).message,
              expired);
    // Six calls give six tokens with none skipped, so each call read the token exactly once and
    // reported that same one.
    EXPECT_EQ(heard,
              (std::vector<QString>{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"),
                                    QStringLiteral("t4"), QStringLiteral("t5"), QStringLiteral("t6")}));

    // ...and sends the token it reports.
    const std::vector<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 6u);
    // Each request carried the token its 401 reported.
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent[i].header("Authorization").value_or(""), "Bearer " + heard[i].toStdString());
    // Without a hook a 401 is just a failure.
    BillingApi unhooked(optionsFor(server), ApiSession{nextToken, {}}, testClock());
    // The counter moves on to t7, but with no hook the 401 is only a failure and nothing more is
    // heard.
    EXPECT_EQ(testsupport::awaitTask(unhooked.shop()).status, 401);
    EXPECT_EQ(heard.size(), 6u);
}

TEST(BillingApiTest, ACallOutlivesItsApiObject) {
    FakeServer server;
    server.on("POST", "/bills", FakeReply::json(401, Json::object()).after(100ms));
    std::vector<QString> heard;
    // The API object is destroyed when the lambda returns, while the delayed reply is still
    // pending.
    QCoro::Task<BillResult> pending = [&] {
        BillingApi api(optionsFor(server),
                       ApiSession::fixed(kToken, [&heard](const QString& token) { heard.push_back(token); }),
                       testClock());
        return api.create(cartBody());
    }();
    // The orphaned call still finishes and still reports its 401 to the hook with the token it
    // sent.
    EXPECT_EQ(describe(testsupport::awaitTask(std::move(pending))),
              "failed: Your session has expired. Please log in again.");
    EXPECT_EQ(heard, std::vector<QString>{kToken});
}
