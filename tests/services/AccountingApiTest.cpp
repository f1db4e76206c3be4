/*
 * Checks AccountingApi against a scripted FakeServer: the path, query and body each call sends,
 * how answers are read into typed values, and how failures, time-outs and 401s come back. Reads
 * return ApiOutcome with a value, status and message. Writes return DocResult, which also carries
 * replayed, the error code and the whole parsed body. Each test builds its own server and client
 * from optionsFor, a fixed session and the test clock, then inspects server.requests().
 */
#include "services/AccountingApi.h"
#include "TypedApiSetup.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/QtPrinters.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// One page holding one party, which is enough for the list calls to parse a value.
Json pageAnswer() {
    return Json{{"data", {{{"id", "p1"}, {"name", "Ravi Traders"}}}}, {"meta", {{"current_page", 1}}}};
}

// Runs one read against the scripted server and gives back the query it sent.
Query sentQuery(FakeServer& server, const std::function<int()>& call) {
    // Clears earlier requests so the single request seen afterwards belongs to this call.
    server.clearRequests();
    EXPECT_EQ(call(), 200);
    const std::vector<RecordedRequest> requests = server.requests();
    // Anything other than exactly one request fails the case and gives back an empty query.
    if (requests.size() != 1u) {
        ADD_FAILURE() << "expected one request, got " << requests.size();
        return {};
    }
    // The query is an ordered list of pairs, so the comparison checks key order as well as the
    // values.
    return requests.front().query;
}

} // namespace

TEST(AccountingApiTest, ListQueriesHoldOnlyTheGivenKeysInOrder) {
    FakeServer server;
    server.on("GET", "/parties", FakeReply::json(200, pageAnswer()));
    server.on("GET", "/parties/p1/ledger", FakeReply::json(200, {{"party", {{"id", "p1"}}}}));
    server.on("GET", "/purchases", FakeReply::json(200, pageAnswer()));
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());

    struct Case {
        const char* name;
        std::function<int()> call;
        Query expected;
    };
    // The key orders shown are the ones each call must build: type, q, page, per_page for parties,
    // and from, to for a ledger. Purchases send from, q and page but no per_page. A search that
    // trims to nothing drops q, and parties default to 50 per page.
    const std::vector<Case> cases = {
        {"parties: no type, blank search",
         [&] { return testsupport::awaitTask(api.parties(QStringLiteral("   "), std::nullopt)).status; },
         {{"page", "1"}, {"per_page", "50"}}},
        {"parties: no search at all",
         [&] { return testsupport::awaitTask(api.parties(std::nullopt, PartyType::Customer)).status; },
         {{"type", "customer"}, {"page", "1"}, {"per_page", "50"}}},
        {"parties: type, search and page size",
         [&] {
             // " Ravi " goes out trimmed as q=Ravi, and the page size of 500 replaces the default
             // 50.
             return testsupport::awaitTask(api.parties(QStringLiteral(" Ravi "), PartyType::Supplier, 500))
                 .status;
         },
         {{"type", "supplier"}, {"q", "Ravi"}, {"page", "1"}, {"per_page", "500"}}},
        {"ledger: both dates",
         [&] {
             return testsupport::awaitTask(
                        api.ledger(QStringLiteral("p1"), QDate(2024, 4, 1), QDate(2025, 3, 31)))
                 .status;
         },
         {{"from", "2024-04-01"}, {"to", "2025-03-31"}}},
        {"ledger: only to",
         [&] {
             return testsupport::awaitTask(api.ledger(QStringLiteral("p1"), std::nullopt, QDate(2024, 1, 2)))
                 .status;
         },
         {{"to", "2024-01-02"}}},
        {"ledger: no dates",
         [&] {
             // A ledger with no dates sends an empty query.
             return testsupport::awaitTask(api.ledger(QStringLiteral("p1"), std::nullopt, std::nullopt))
                 .status;
         },
         {}},
        {"purchases: everything",
         [&] {
             // " INV 9 " loses its outer spaces but keeps the inner one.
             return testsupport::awaitTask(api.purchases(QDate(2024, 3, 1), 3, QStringLiteral(" INV 9 ")))
                 .status;
         },
         {{"from", "2024-03-01"}, {"q", "INV 9"}, {"page", "3"}}},
        {"purchases: blank search, no date",
         [&] { return testsupport::awaitTask(api.purchases(std::nullopt, 1, QStringLiteral(" "))).status; },
         {{"page", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sentQuery(server, c.call), c.expected);
    }

    // Beyond the queries, the one-party page is parsed into a single item.
    const ApiOutcome<ApiPage<Party>> parties =
        testsupport::awaitTask(api.parties(std::nullopt, std::nullopt));
    ASSERT_TRUE(parties.value);
    ASSERT_EQ(parties.value->items.size(), 1);
    EXPECT_EQ(parties.value->items.front().name, QStringLiteral("Ravi Traders"));
}

TEST(AccountingApiTest, PartyDetailSkipsOpenDocumentsThatAreNotObjects) {
    FakeServer server;
    // The open_documents list mixes objects with a string, a number and a null. Only the two
    // objects should become documents.
    server.on("GET", "/parties/p1",
              FakeReply::json(200, Json::parse(R"({"party":{"id":"p1","name":"Ravi","balance_paise":5000},
                  "open_documents":[{"type":"bill","id":"b1","number":"INV-1","outstanding_paise":3000},
                                    "junk", 4, null,
                                    {"type":"purchase","id":"pu1","number":"SUP-7","outstanding_paise":2000}]})")));
    server.on("GET", "/parties/p2", FakeReply::json(200, {{"party", {{"id", "p2"}}}}));
    server.on("GET", "/parties/p3", FakeReply::json(200, {{"open_documents", Json::array()}}));
    server.on("GET", "/parties/p4", FakeReply::json(404, {{"message", "Party not found."}}));
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());

    const ApiOutcome<PartyDetail> detail = testsupport::awaitTask(api.party(QStringLiteral("p1")));
    ASSERT_TRUE(detail.value);
    EXPECT_EQ(detail.value->party.balancePaise, 5000);
    ASSERT_EQ(detail.value->openDocuments.size(), 2);
    EXPECT_TRUE(detail.value->openDocuments[0].isBill());
    EXPECT_EQ(detail.value->openDocuments[1].number, QStringLiteral("SUP-7"));

    // A party with no open_documents key gives an empty list, not a failure.
    const ApiOutcome<PartyDetail> bare = testsupport::awaitTask(api.party(QStringLiteral("p2")));
    ASSERT_TRUE(bare.value);
    EXPECT_TRUE(bare.value->openDocuments.isEmpty());

    // An answer without a party object is a failure even at status 200, and gets the generic
    // message built from that code.
    const ApiOutcome<PartyDetail> noParty = testsupport::awaitTask(api.party(QStringLiteral("p3")));
    EXPECT_FALSE(noParty.value);
    EXPECT_EQ(noParty.status, 200);
    EXPECT_EQ(noParty.message, QStringLiteral("Something went wrong (error 200). Please try again."));

    // A 404 takes its message from the body's "message" field.
    const ApiOutcome<PartyDetail> missing = testsupport::awaitTask(api.party(QStringLiteral("p4")));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.message, QStringLiteral("Party not found."));
}

TEST(AccountingApiTest, WritesSendTheCallersBodyAndReadTheirKey) {
    FakeServer server;
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());
    // Party bodies carry nulls; payment and return bodies leave empty keys out. Both go out as built.
    const Json party = Json::parse(R"({"id":"3d0c8a51-5b8e-4bb0-8f3e-6a4f0f2b9c11","type":"customer",
        "name":"Asha Rao","phone":null,"gstin":null,"state_code":null,"address":null,
        "opening_balance_paise":-2500,"notes":null})");
    const Json payment = Json::parse(R"({"id":"pay-1","device_id":"dev-1","party_id":"p1","direction":"in",
        "amount_paise":5000,"mode":"upi","payment_date":"2024-03-05","bill_id":"b1"})");
    const Json saleReturn = Json::parse(R"({"id":"r-1","device_id":"dev-1","bill_id":"b1",
        "lines":[{"bill_item_id":"i1","qty_units":2}]})");
    const Json purchase = Json::parse(R"({"id":"pu-1","device_id":"dev-1","party_id":"s1",
        "supplier_invoice_no":"SUP-7","invoice_date":"2024-03-01","invoice_scan_id":null,"lines":[]})");

    server.on("POST", "/parties", FakeReply::json(201, {{"party", {{"id", "p1"}, {"name", "Asha Rao"}}}}));
    server.on("PATCH", "/parties/p1", FakeReply::json(200, {{"party", {{"id", "p1"}}}}));
    server.on(
        "POST", "/payments",
        FakeReply::json(200, {{"payment", {{"id", "pay-1"}, {"amount_paise", 5000}}}, {"replayed", true}}));
    server.on("POST", "/sale-returns", FakeReply::json(201, {{"sale_return", {{"note_no", "CN-1"}}}}));
    server.on("POST", "/purchase-returns", FakeReply::json(201, {{"sale_return", {{"note_no", "DN-1"}}}}));
    server.on("POST", "/purchases", FakeReply::json(201, {{"purchase", {{"id", "pu-1"}}}}));

    // A new party goes to POST /parties. The server answered 201 here, yet this success reports
    // status 200 and is not marked replayed.
    const DocResult<Party> created = testsupport::awaitTask(api.saveParty(party, std::nullopt));
    ASSERT_TRUE(created.value);
    EXPECT_EQ(created.status, 200);
    EXPECT_FALSE(created.replayed);
    EXPECT_EQ(created.value->name, QStringLiteral("Asha Rao"));
    // Passing an id turns the save into PATCH /parties/p1.
    EXPECT_TRUE(testsupport::awaitTask(api.saveParty(party, QStringLiteral("p1"))).value);

    const DocResult<PartyPayment> paid = testsupport::awaitTask(api.recordPayment(payment));
    ASSERT_TRUE(paid.value);
    // replayed is read from the answer's own "replayed" key.
    EXPECT_TRUE(paid.replayed);
    EXPECT_EQ(paid.value->amountPaise, 5000);

    // A credit note is read from the "sale_return" key of the answer.
    const DocResult<ReturnNote> credit = testsupport::awaitTask(api.createReturn(saleReturn, true));
    ASSERT_TRUE(credit.value);
    EXPECT_EQ(credit.status, 200);
    EXPECT_EQ(credit.value->noteNo, QStringLiteral("CN-1"));
    // A return to a supplier is answered under purchase_return; anything else is a failure.
    const DocResult<ReturnNote> debit = testsupport::awaitTask(api.createReturn(saleReturn, false));
    EXPECT_FALSE(debit.value);
    EXPECT_EQ(debit.status, 201);

    const DocResult<Purchase> bought = testsupport::awaitTask(api.createPurchase(purchase));
    ASSERT_TRUE(bought.value);
    EXPECT_EQ(bought.value->id, QStringLiteral("pu-1"));

    // Six requests in call order. Bodies are compared by dump, so keys, their order and nulls must
    // go out exactly as built, and each request carries the session's bearer token.
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> routes = {
        {"POST", "/parties"},      {"PATCH", "/parties/p1"},      {"POST", "/payments"},
        {"POST", "/sale-returns"}, {"POST", "/purchase-returns"}, {"POST", "/purchases"}};
    const std::vector<Json> bodies = {party, party, payment, saleReturn, saleReturn, purchase};
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(routes[i].second);
        EXPECT_EQ(requests[i].method, routes[i].first);
        EXPECT_EQ(requests[i].path, routes[i].second);
        EXPECT_EQ(requests[i].json().dump(), bodies[i].dump());
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer tok-1");
    }
}

// A 422 keeps its error code and the whole body, key order included. Its message comes from the
// first field error, supplier_invoice_no, rather than the top-level message.
TEST(AccountingApiTest, FailedWritesKeepTheServersCodeAndWholeAnswer) {
    FakeServer server;
    // Keys deliberately out of alphabetical order: forms list the field errors in the server's order.
    const std::string refusal = R"({"message":"The given data was invalid.","error":"duplicate_invoice",)"
                                R"("errors":{"supplier_invoice_no":["This invoice is already recorded."],)"
                                R"("invoice_date":["The date is in the future."]}})";
    server.on("POST", "/purchases", FakeReply::text(422, refusal, "application/json"));
    // An empty 500 has no error code and no body, and falls back to the generic message with its
    // code.
    server.on("POST", "/payments", FakeReply::empty(500));
    // An error that is a number rather than a string gives no error code, but the body's message
    // is still used.
    server.on("POST", "/sale-returns",
              FakeReply::json(409, {{"error", 17}, {"message", "Already returned"}}));
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());

    const DocResult<Purchase> refused = testsupport::awaitTask(api.createPurchase(Json::object()));
    EXPECT_FALSE(refused.value);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.error, QStringLiteral("duplicate_invoice"));
    EXPECT_EQ(refused.message, QStringLiteral("This invoice is already recorded."));
    ASSERT_TRUE(refused.body);
    EXPECT_EQ(refused.body->dump(), Json::parse(refusal).dump());
    EXPECT_EQ(refused.body->at("errors").begin().key(), "supplier_invoice_no");

    const DocResult<PartyPayment> broken = testsupport::awaitTask(api.recordPayment(Json::object()));
    EXPECT_EQ(broken.status, 500);
    EXPECT_EQ(broken.error, std::nullopt);
    EXPECT_EQ(broken.body, std::nullopt);
    EXPECT_EQ(broken.message, QStringLiteral("Something went wrong (error 500). Please try again."));

    const DocResult<ReturnNote> oddCode = testsupport::awaitTask(api.createReturn(Json::object(), true));
    EXPECT_EQ(oddCode.error, std::nullopt);
    EXPECT_EQ(oddCode.message, QStringLiteral("Already returned"));

    // The client is built while the server is up and only then is the server stopped, so the call
    // finds nothing listening. That comes back as status 0 with the no-connection message and no
    // body.
    FakeServer gone;
    AccountingApi offline(optionsFor(gone), ApiSession::fixed(kToken), testClock());
    gone.stop();
    const DocResult<Purchase> unsent = testsupport::awaitTask(offline.createPurchase(Json::object()));
    EXPECT_EQ(unsent.status, 0);
    EXPECT_EQ(unsent.message, QStringLiteral("No internet connection."));
    EXPECT_EQ(unsent.body, std::nullopt);
}

// Only status 200 counts as a deleted party, whatever its body says, even {"deleted": false}. A
// 204 is a failure with the generic message, and a 409 uses the body's message.
TEST(AccountingApiTest, DeletingAPartyNeedsExactly200) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool ok;
        int status;
        QString message;
    };
    const std::vector<Case> cases = {
        {"200 with a body", FakeReply::json(200, {{"deleted", false}}), true, 200, {}},
        {"200 without a body", FakeReply::empty(200), true, 200, {}},
        {"204", FakeReply::empty(204), false, 204,
         QStringLiteral("Something went wrong (error 204). Please try again.")},
        {"409 with a message",
         FakeReply::json(409, {{"message", "The party has documents."}, {"error", "has_documents"}}), false,
         409, QStringLiteral("The party has documents.")},
    };
    FakeServer server;
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers the route again, so the one client hears that case's reply.
        server.on("DELETE", "/parties/p1", c.reply);
        const DocResult<bool> result = testsupport::awaitTask(api.deleteParty(QStringLiteral("p1")));
        EXPECT_EQ(result.value.has_value(), c.ok);
        EXPECT_EQ(result.status, c.status);
        if (c.ok) {
            EXPECT_TRUE(*result.value);
            EXPECT_FALSE(result.replayed);
            EXPECT_EQ(result.message, std::nullopt);
        } else {
            EXPECT_EQ(result.message, c.message);
        }
    }
}

// Cancel reasons are trimmed, and a reason left blank is omitted. A payment cancel with no reason
// sends a bare "{}", while a purchase cancel always adds device_id after any reason.
TEST(AccountingApiTest, CancelBodiesOmitABlankReason) {
    FakeServer server;
    server.on("POST", "/payments/pay-1/cancel", FakeReply::json(200, {{"payment", {{"id", "pay-1"}}}}));
    server.on("POST", "/purchases/pu-1/cancel", FakeReply::json(200, {{"purchase", {{"id", "pu-1"}}}}));
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());

    EXPECT_TRUE(
        testsupport::awaitTask(api.cancelPayment(QStringLiteral("pay-1"), QStringLiteral("  "))).value);
    EXPECT_TRUE(
        testsupport::awaitTask(api.cancelPayment(QStringLiteral("pay-1"), QStringLiteral(" Wrong amount")))
            .value);
    EXPECT_TRUE(testsupport::awaitTask(
                    api.cancelPurchase(QStringLiteral("pu-1"), QStringLiteral("dev-1"), QStringLiteral(" ")))
                    .value);
    EXPECT_TRUE(testsupport::awaitTask(api.cancelPurchase(QStringLiteral("pu-1"), QStringLiteral("dev-1"),
                                                          QStringLiteral("Duplicate entry ")))
                    .value);

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // The raw body is compared here, so this checks the exact text "{}".
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[1].json().dump(), R"({"reason":"Wrong amount"})");
    EXPECT_EQ(requests[2].json().dump(), R"({"device_id":"dev-1"})");
    EXPECT_EQ(requests[3].json().dump(), R"({"reason":"Duplicate entry","device_id":"dev-1"})");
}

TEST(AccountingApiTest, NotesPurchasesAndGstReturnsReadTheirOwnPaths) {
    FakeServer server;
    server.on("GET", "/sale-returns/n1", FakeReply::json(200, {{"sale_return", {{"note_no", "CN-1"}}}}));
    server.on("GET", "/purchase-returns/n1", FakeReply::json(200, {{"sale_return", {{"note_no", "CN-1"}}}}));
    server.on("GET", "/purchases/pu-1",
              FakeReply::json(200, {{"purchase", {{"supplier_invoice_no", "SUP-7"}}}}));
    const Json gstr1 = Json::parse(R"({"b2b":[{"gstin":"29ABCDE1234F1Z5"}],"totals":{"taxable_paise":1}})");
    server.on("GET", "/gst/gstr1", FakeReply::json(200, gstr1));
    server.on("GET", "/gst/gstr3b", FakeReply::json(403, {{"message", "Upgrade your plan."}}));
    AccountingApi api(optionsFor(server), ApiSession::fixed(kToken), testClock());

    // note(id, true) reads /sale-returns and note(id, false) reads /purchase-returns. The latter
    // answers under "sale_return", so it reaches 200 but parses no value.
    const ApiOutcome<ReturnNote> credit = testsupport::awaitTask(api.note(QStringLiteral("n1"), true));
    ASSERT_TRUE(credit.value);
    EXPECT_EQ(credit.value->noteNo, QStringLiteral("CN-1"));
    EXPECT_EQ(testsupport::awaitTask(api.note(QStringLiteral("n1"), false)).status, 200);
    EXPECT_FALSE(testsupport::awaitTask(api.note(QStringLiteral("n1"), false)).value);

    const ApiOutcome<Purchase> purchase = testsupport::awaitTask(api.purchase(QStringLiteral("pu-1")));
    ASSERT_TRUE(purchase.value);
    EXPECT_EQ(purchase.value->supplierInvoiceNo, QStringLiteral("SUP-7"));

    server.clearRequests();
    // true asks for GSTR-1 and false for GSTR-3B, each with the month as its only query key. A 403
    // keeps the message from its body.
    const ApiOutcome<Json> report = testsupport::awaitTask(api.gstReport(QStringLiteral("2024-03"), true));
    ASSERT_TRUE(report.value);
    EXPECT_EQ(report.value->dump(), gstr1.dump());
    const ApiOutcome<Json> refused = testsupport::awaitTask(api.gstReport(QStringLiteral("2024-03"), false));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.message, QStringLiteral("Upgrade your plan."));
    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/gst/gstr3b");
    EXPECT_EQ(requests[1].query, (Query{{"month", "2024-03"}}));
}

TEST(AccountingApiTest, CreatesCancelsAndGstReturnsWait20SecondsTheRest8) {
    // Time-outs scaled by 1/20: 8 s becomes 400 ms and 20 s becomes 1 s. The answers take 450 ms, so the
    // short limit always fires first and the long one leaves room for a slow sanitizer build.
    FakeServer server;
    const auto slow = [](Json body) {
        return FakeReply::json(200, std::move(body)).after(450ms);
    };
    server.on("POST", "/parties", slow({{"party", {{"id", "p1"}}}}));
    server.on("PATCH", "/parties/p1", slow({{"party", {{"id", "p1"}}}}));
    server.on("DELETE", "/parties/p1", slow(Json::object()));
    server.on("GET", "/parties/p1", slow({{"party", {{"id", "p1"}}}}));
    server.on("POST", "/payments", slow({{"payment", {{"id", "x"}}}}));
    server.on("POST", "/payments/x/cancel", slow({{"payment", {{"id", "x"}}}}));
    server.on("POST", "/purchases/x/cancel", slow({{"purchase", {{"id", "x"}}}}));
    server.on("POST", "/purchase-returns", slow({{"purchase_return", {{"note_no", "DN-1"}}}}));
    server.on("GET", "/gst/gstr3b", slow({{"any", 1}}));
    // The 1.0 / 20 passed to optionsFor is the scale the comment above describes.
    AccountingApi api(optionsFor(server, 1.0 / 20), ApiSession::fixed(kToken), testClock());

    struct Case {
        const char* name;
        std::function<int()> call;
        int status;
    };
    // The calls expected at 200 waited under the long limit: creating a party, payments and their
    // cancels, a purchase cancel, a return and GSTR-3B. Editing, deleting and reading a party hit
    // the short limit and report status 0.
    const std::vector<Case> cases = {
        {"new party",
         [&] { return testsupport::awaitTask(api.saveParty(Json::object(), std::nullopt)).status; }, 200},
        {"party edit",
         [&] { return testsupport::awaitTask(api.saveParty(Json::object(), QStringLiteral("p1"))).status; },
         0},
        {"party delete", [&] { return testsupport::awaitTask(api.deleteParty(QStringLiteral("p1"))).status; },
         0},
        {"party read", [&] { return testsupport::awaitTask(api.party(QStringLiteral("p1"))).status; }, 0},
        {"payment", [&] { return testsupport::awaitTask(api.recordPayment(Json::object())).status; }, 200},
        {"payment cancel",
         [&] { return testsupport::awaitTask(api.cancelPayment(QStringLiteral("x"), {})).status; }, 200},
        {"purchase cancel",
         [&] {
             return testsupport::awaitTask(api.cancelPurchase(QStringLiteral("x"), QStringLiteral("d"), {}))
                 .status;
         },
         200},
        {"return", [&] { return testsupport::awaitTask(api.createReturn(Json::object(), false)).status; },
         200},
        {"GSTR-3B",
         [&] { return testsupport::awaitTask(api.gstReport(QStringLiteral("2024-03"), false)).status; }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.status);
    }
}

TEST(AccountingApiTest, EveryCallReportsA401WithItsOwnToken) {
    FakeServer server;
    // Every path, with any of the four methods, answers 401.
    for (const char* method : {"GET", "POST", "PATCH", "DELETE"})
        server.onMatch(method, ".*",
                       [](const RecordedRequest&) { return FakeReply::json(401, Json::object()); });
    const auto t = [](int n) {
        return QStringLiteral("t%1").arg(n);
    };
    // Each call reads the session's token once, as it starts: t1 for the first call, t2 for the next...
    int calls = 0;
    std::vector<QString> heard;
    // The first lambda hands out t1, t2 and so on, one per read. The second records whatever token
    // a 401 is reported for.
    AccountingApi api(optionsFor(server),
                      ApiSession{[&] { return t(++calls); },
                                 [&heard](const QString& token) {
                                     heard.push_back(token);
                                 }},
                      testClock());

    // Calls that check the message expect the session-expired text; the rest check only the 401
    // status.
    const QString expired = QStringLiteral("Your session has expired. Please log in again.");
    EXPECT_EQ(testsupport::awaitTask(api.parties(std::nullopt, std::nullopt)).message, expired);
    EXPECT_EQ(testsupport::awaitTask(api.party(QStringLiteral("p"))).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.ledger(QStringLiteral("p"), {}, {})).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.saveParty(Json::object(), QStringLiteral("p"))).message, expired);
    EXPECT_EQ(testsupport::awaitTask(api.deleteParty(QStringLiteral("p"))).message, expired);
    EXPECT_EQ(testsupport::awaitTask(api.recordPayment(Json::object())).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.cancelPayment(QStringLiteral("x"), {})).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.purchases({}, 1, {})).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.purchase(QStringLiteral("x"))).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.createPurchase(Json::object())).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.cancelPurchase(QStringLiteral("x"), QStringLiteral("d"), {})).status,
              401);
    EXPECT_EQ(testsupport::awaitTask(api.createReturn(Json::object(), true)).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.note(QStringLiteral("x"), true)).status, 401);
    EXPECT_EQ(testsupport::awaitTask(api.gstReport(QStringLiteral("2024-03"), true)).message, expired);
    std::vector<QString> expected;
    // Fourteen calls were made above, so t1 to t14 in order shows that each call read the token
    // once and reported the token it had sent.
    for (int n = 1; n <= 14; ++n)
        expected.push_back(t(n));
    EXPECT_EQ(heard, expected);
}
