/*
 * End-to-end tests that start the trial server on a free port and talk to it through the real
 * ApiClient, with each coroutine awaited synchronously by wait. The fixture fixes the clock,
 * collects console lines under a mutex, and signs up one user whose token every helper uses by
 * default. The tests cover the sign-in wire format, token checks, sync push and pull with versions
 * and replays, faults, persistence, the seed and catalogue search. They also cover parties,
 * payments, the profit report, purchases, returns and the invoice reader. Several tests set state
 * directly with putBill or setInvoiceLines and read it back through snapshot and row.
 */
#include "support/trial/TrialServer.h"

#include "domain/Gstin.h"
#include "services/ApiClient.h"
#include "support/AwaitTask.h"
#include "support/trial/TrialSeed.h"

#include <QDate>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

using trial::Fault;
using trial::TrialServer;

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Blocks until the coroutine finishes, so each test reads as straight-line code.
template <class T> T wait(QCoro::Task<T> task) {
    return testsupport::awaitTask(std::move(task));
}

// Builds one push mutation in the wire shape. base is the version the edit starts from, null for a
// new row, and op defaults to upsert.
Json mutation(const std::string& mid, const std::string& table, const std::string& id, Json base, Json data,
              const std::string& op = "upsert") {
    return Json{{"mutation_id", mid}, {"table", table},       {"op", op},
                {"id", id},           {"base_version", base}, {"data", data}};
}

// Every push of kBatch refers to p1 by product_id, so the product has to be pushed first, in the
// same push or an earlier one.
const Json kProduct{
    {"name", "Dolo 650"}, {"manufacturer", "Micro Labs"}, {"unit", "Tablets"}, {"pack_size", 15}};
// Its prices are per pack of the product's pack size; the profit test costs 10 tablets from a
// strip of 15 at this purchase rate.
const Json kBatch{{"product_id", "p1"},  {"batch_no", "DL123"}, {"expiry_date", "2027-05-31"},
                  {"mfg_date", nullptr}, {"mrp_paise", 3340},   {"purchase_rate_paise", 2400}};

class TrialServerTest : public ::testing::Test {
protected:
    // Each test gets its own server, fixed clock and freshly registered user, so no state carries
    // over between tests.
    void SetUp() override {
        trial::ServerOptions options;
        options.clock = &m_clock;
        options.console = console();
        m_server = std::make_unique<TrialServer>(std::move(options));
        m_token = signUp("meera@shop.in");
    }

    // Server console lines are appended under m_linesMutex; tests read them under the same lock.
    std::function<void(const std::string&)> console() {
        return [this](const std::string& line) {
            std::lock_guard lock(m_linesMutex);
            m_lines.push_back(line);
        };
    }

    // Time-outs a quarter of the real ones unless a test needs the client to give up sooner.
    ApiClient api(double timeScale = 0.25) const { return ApiClient({m_server->baseUrl(), timeScale}); }

    // Expects 201 and returns the token. With no body it returns an empty string, so later calls
    // fail with 401 instead of crashing on a missing value.
    QString signUp(const std::string& email) {
        const ApiResponse r =
            wait(api().registerUser({.email = q(email), .name = q("Meera"), .password = q("secret-pass-1")},
                                    QStringLiteral("dev-1")));
        EXPECT_EQ(r.status, 201);
        return r.body ? q(r.body->value("token", "")) : QString();
    }

    // With the test's own session unless a token is given.
    ApiResponse push(const Json& mutations, const std::optional<QString>& token = {},
                     double timeScale = 0.25) {
        return wait(api(timeScale).syncPush(token.value_or(m_token), QStringLiteral("dev-1"), mutations,
                                            QStringLiteral("windows")));
    }

    // since is the change-feed cursor and limit caps rows per page; the body falls back to an
    // empty object so a failed pull does not throw in the test.
    Json pull(qint64 since, int limit = 500) {
        const ApiResponse r = wait(api().getResult(
            QStringLiteral("/sync/pull"), m_token,
            {{"since", QString::number(since)}, {"limit", QString::number(limit)}, {"device_id", "dev-1"}}));
        EXPECT_EQ(r.status, 200);
        return r.body.value_or(Json::object());
    }

    // Pushes a product p1 and its batch b1; answers the results.
    Json pushProductAndBatch() {
        // Both mutations go in one push, product first, so the batch's product_id is found;
        // results come back in the same order.
        const ApiResponse r = push(Json::array({mutation("m-p1", "products", "p1", nullptr, kProduct),
                                                mutation("m-b1", "batches", "b1", nullptr, kBatch)}));
        EXPECT_EQ(r.status, 200);
        return r.body.value_or(Json::object()).value("results", Json::array());
    }

    // The server reads this through ServerOptions::clock, which must outlive it. Members are
    // destroyed in reverse order, so m_server goes before m_clock.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    std::unique_ptr<TrialServer> m_server;
    QString m_token;
    std::mutex m_linesMutex;
    std::vector<std::string> m_lines;
};

TEST_F(TrialServerTest, SignInRegisterAndPasswordResetFollowTheWireFormat) {
    const ApiClient client = api();
    // The e-mail is given in mixed case with a trailing space and still signs in, so the server
    // lower-cases and trims it before lookup. The first user gets id 1.
    ApiResponse r = wait(client.login(q("MEERA@shop.in "), q("secret-pass-1"), q("dev-2")));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body->at("user").dump(),
              R"({"id":1,"email":"meera@shop.in","name":"Meera","avatar_url":null})");

    r = wait(client.login(q("meera@shop.in"), q("wrong-pass"), q("dev-2")));
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.body->value("message", ""), "Incorrect e-mail or password.");

    // Both errors come back in one 422: the e-mail is already taken and "short" has 5 characters,
    // under the minimum of 8.
    r = wait(client.registerUser({.email = q("meera@shop.in"), .name = q("Meera"), .password = q("short")},
                                 q("dev-2")));
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ(
        r.body->at("errors").dump(),
        R"({"email":["This e-mail is already registered."],"password":["The password must be at least 8 characters."]})");

    EXPECT_EQ(wait(client.forgotPassword(q("meera@shop.in"))).status, 200);
    // A code other than the handed-out one is refused with 422 rather than 401, since the request
    // carries no session.
    r = wait(client.resetPassword({q("meera@shop.in"), q("000000"), q("new-secret-9")}));
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.body->value("message", ""), "Invalid or expired code.");
    r = wait(client.resetPassword({q("meera@shop.in"), q(TrialServer::resetCode()), q("new-secret-9")}));
    EXPECT_EQ(r.status, 200);
    // A reset ends every session and the old password.
    EXPECT_EQ(wait(client.me(m_token)).status, 401);
    EXPECT_EQ(wait(client.login(q("meera@shop.in"), q("secret-pass-1"), q("d"))).status, 401);
    EXPECT_EQ(wait(client.login(q("meera@shop.in"), q("new-secret-9"), q("d"))).status, 200);

    // The console must carry the reset code at least once, and no line may contain any password
    // used or the session token.
    bool codePrinted = false;
    std::lock_guard lock(m_linesMutex);
    for (const std::string& line : m_lines) {
        SCOPED_TRACE(line);
        codePrinted = codePrinted || line.find(TrialServer::resetCode()) != std::string::npos;
        for (const char* secret : {"secret-pass-1", "new-secret-9", "wrong-pass"})
            EXPECT_EQ(line.find(secret), std::string::npos);
        EXPECT_EQ(line.find(m_token.toStdString()), std::string::npos);
    }
    EXPECT_TRUE(codePrinted);
}

// Every account route is called with an empty token and with an unknown one, and each must answer
// 401.
TEST_F(TrialServerTest, AccountRoutesRefuseAMissingOrUnknownToken) {
    const ApiClient client = api();
    for (const QString& token : {QString(), QStringLiteral("not-a-token")}) {
        SCOPED_TRACE(token.toStdString());
        EXPECT_EQ(wait(client.me(token)).status, 401);
        EXPECT_EQ(wait(client.changePassword(q("secret-pass-1"), q("another-pass"), token)).status, 401);
        EXPECT_EQ(wait(client.updateProfile({q("X"), q("x@shop.in")}, token)).status, 401);
        EXPECT_EQ(wait(client.uploadAvatar(QByteArray("\xFF\xD8\xFF\xE0", 4), token)).status, 401);
        EXPECT_EQ(wait(client.deleteAvatar(token)).status, 401);
        EXPECT_EQ(wait(client.currentShop(token)).status, 401);
        EXPECT_EQ(wait(client.updateShop(token, Json{{"name", "X"}})).status, 401);
        EXPECT_EQ(push(Json::array({mutation("m", "products", "p", nullptr, kProduct)}), token).status, 401);
        EXPECT_EQ(wait(client.getResult(QStringLiteral("/sync/pull"), token)).status, 401);
    }
    // Nothing was written on the refused push, and a signed-out token is refused too.
    EXPECT_TRUE(m_server->row("meera@shop.in", "products", "p").is_null());
    // Logging out ends the session, so the same token that worked for every call before is now
    // refused.
    static_cast<void>(wait(client.logout(m_token)));
    EXPECT_EQ(wait(client.me(m_token)).status, 401);
}

TEST_F(TrialServerTest, ProfilePhotoAndShopAreSavedAndValidated) {
    const ApiClient client = api();
    // The upload starts with JPEG header bytes and gets a URL under the server's own base URL; a
    // GIF header is refused with 422.
    ApiResponse r = wait(client.uploadAvatar(QByteArray("\xFF\xD8\xFF\xE0 jpeg", 9), m_token));
    ASSERT_EQ(r.status, 200);
    const std::string url = r.body->at("user").value("avatar_url", "");
    EXPECT_EQ(url.rfind(m_server->baseUrl().toStdString() + "/avatars/", 0), 0u) << url;
    EXPECT_EQ(wait(client.uploadAvatar(QByteArray("GIF89a"), m_token)).status, 422);
    r = wait(client.deleteAvatar(m_token));
    EXPECT_TRUE(r.body->at("user").at("avatar_url").is_null());

    // A new user's shop reports has_data false until something is saved.
    r = wait(client.currentShop(m_token));
    EXPECT_EQ(r.body->value("has_data", true), false);
    // The first GSTIN fails validation and the error is keyed by gstin. The second is lower-case
    // with a leading space; it is stored upper-case and trimmed, and its first two characters come
    // back as state_code.
    r = wait(client.updateShop(m_token, Json{{"gstin", "27AAKFS4821M1ZX"}}));
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ(r.body->at("errors").begin().key(), "gstin");
    r = wait(client.updateShop(m_token, Json{{"gstin", " 27aakfs4821m1zq"}, {"address", "MG Road, Pune"}}));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body->at("shop").value("gstin", ""), "27AAKFS4821M1ZQ");
    EXPECT_EQ(r.body->at("shop").value("state_code", ""), "27");
    EXPECT_EQ(wait(client.currentShop(m_token)).body->at("shop").value("address", ""), "MG Road, Pune");
}

TEST_F(TrialServerTest, PushKeepsVersionsAndAnswersConflictsAndRefusals) {
    // Both new rows start at version 1.
    const Json first = pushProductAndBatch();
    EXPECT_EQ(first.dump(), R"([{"status":"ok","version":1},{"status":"ok","version":1}])");

    // Starting from p1 and b1 at version 1: m2 moves p1 to 2, so m3, also based on 1, conflicts
    // and gets the current row back. m4 and m5 point at parents that do not exist. m6 sends a
    // price as text and m7 names an unknown table, so both are invalid. m8 deletes b1 at version 1
    // and gives version 2. m9 then conflicts as deleted even though its base matches. m10 deletes
    // a product never pushed.
    const ApiResponse r = push(Json::array({
        mutation("m2", "products", "p1", 1, Json{{"name", "Dolo 650 mg"}}),
        mutation("m3", "products", "p1", 1, Json{{"name", "stale edit"}}),
        mutation("m4", "batches", "b2", nullptr, Json{{"product_id", "nope"}, {"expiry_date", "2027-01-31"}}),
        mutation("m5", "stock_movements", "mv1", nullptr,
                 Json{{"batch_id", "nope"}, {"delta_units", 5}, {"reason", "purchase"}}),
        mutation("m6", "batches", "b1", 1, Json{{"mrp_paise", "33.40"}}),
        mutation("m7", "unknown_table", "x", nullptr, Json::object()),
        mutation("m8", "batches", "b1", 1, Json::object(), "delete"),
        mutation("m9", "batches", "b1", 2, Json{{"batch_no", "late edit"}}),
        mutation("m10", "products", "p9", 3, Json::object(), "delete"),
    }));
    ASSERT_EQ(r.status, 200);
    const Json& results = r.body->at("results");
    ASSERT_EQ(results.size(), 9u);
    EXPECT_EQ(results[0].dump(), R"({"status":"ok","version":2})");
    EXPECT_EQ(results[1]["status"], "conflict");
    EXPECT_EQ(results[1]["reason"], "version_mismatch");
    EXPECT_EQ(results[1]["row"]["name"], "Dolo 650 mg");
    EXPECT_EQ(results[1]["row"]["edit_version"], 2);
    const std::vector<std::string> refusals{"product_not_found", "batch_not_found", "invalid", "invalid"};
    for (size_t i = 0; i < refusals.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[2 + i].dump(), Json({{"status", "rejected"}, {"reason", refusals[i]}}).dump());
    }
    EXPECT_EQ(results[6].dump(), R"({"status":"ok","version":2})");
    EXPECT_EQ(results[7]["status"], "conflict");
    EXPECT_EQ(results[7]["reason"], "deleted");
    EXPECT_FALSE(results[7]["row"]["deleted_at"].is_null());
    EXPECT_EQ(results[8].dump(), R"({"status":"rejected","reason":"product_not_found"})");
}

TEST_F(TrialServerTest, RepeatedMutationsAndMovementsChangeStockOnce) {
    pushProductAndBatch();
    // A purchase movement of 40 units into b1, with its own row id mv1, used to check replay by
    // mutation id and by row id.
    const Json sale = mutation("m-sale", "stock_movements", "mv1", nullptr,
                               Json{{"batch_id", "b1"},
                                    {"delta_units", 40},
                                    {"reason", "purchase"},
                                    {"occurred_at", "2026-12-14T04:30:00.000Z"}});
    // The same mutation id pushed three times answers the first result each time, and the batch
    // ends at 40 rather than 120.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const ApiResponse r = push(Json::array({sale}));
        EXPECT_EQ(r.body->at("results").dump(), R"([{"status":"ok","batch_qty_units":40}])");
    }
    // The same movement under a new mutation id is recognised by its row id.
    Json again = sale;
    again["mutation_id"] = "m-sale-2";
    EXPECT_EQ(push(Json::array({again})).body->at("results")[0]["batch_qty_units"], 40);
    // A repeated product edit answers its first result, even after a later edit moved the version.
    const Json edit = mutation("m-edit", "products", "p1", 1, Json{{"notes", "fast mover"}});
    EXPECT_EQ(push(Json::array({edit})).body->at("results")[0]["version"], 2);
    EXPECT_EQ(push(Json::array({mutation("m-edit-2", "products", "p1", 2, Json{{"notes", "x"}})}))
                  .body->at("results")[0]["version"],
              3);
    EXPECT_EQ(push(Json::array({edit})).body->at("results")[0]["version"], 2);
    // Final state: 40 units from one movement, and the notes of the later edit, not the replayed
    // one.
    EXPECT_EQ(m_server->row("meera@shop.in", "batches", "b1")["qty_units"], 40);
    EXPECT_EQ(m_server->row("meera@shop.in", "products", "p1")["notes"], "x");
}

TEST_F(TrialServerTest, PullPagesFollowTheCursorAndSendChangedRowsAgain) {
    pushProductAndBatch();
    // With limit 1 the first page holds only the product and reports more to come.
    Json page = pull(0, 1);
    EXPECT_EQ(page["changes"]["products"].size(), 1u);
    EXPECT_EQ(page["changes"]["batches"].size(), 0u);
    EXPECT_EQ(page["has_more"], true);
    // The next page holds the batch at 0 units, since no movement has been pushed yet.
    page = pull(page["next"].get<qint64>(), 1);
    EXPECT_EQ(page["changes"]["batches"][0]["qty_units"], 0);
    EXPECT_EQ(page["has_more"], false);
    // Pulling from the final cursor returns nothing and hands back the same cursor, so an idle
    // client does not move.
    const qint64 cursor = page["next"].get<qint64>();
    EXPECT_EQ(pull(cursor)["changes"]["batches"].size(), 0u);
    EXPECT_EQ(pull(cursor)["next"], cursor);

    // A movement and a price edit on b1 in one push.
    push(Json::array({mutation("m-mv", "stock_movements", "mv1", nullptr,
                               Json{{"batch_id", "b1"}, {"delta_units", 12}, {"reason", "purchase"}}),
                      mutation("m-mrp", "batches", "b1", 1, Json{{"mrp_paise", 3500}})}));
    // The batch arrives once, carrying both changes: 12 units and version 2. The movement is given
    // b1's product id, and a price change from 3340 to 3500 is recorded.
    page = pull(cursor);
    ASSERT_EQ(page["changes"]["batches"].size(), 1u);
    EXPECT_EQ(page["changes"]["batches"][0]["qty_units"], 12);
    EXPECT_EQ(page["changes"]["batches"][0]["edit_version"], 2);
    EXPECT_EQ(page["changes"]["stock_movements"][0]["product_id"], "p1");
    EXPECT_EQ(page["changes"]["price_changes"][0]["old_paise"], 3340);
    EXPECT_EQ(page["changes"]["price_changes"][0]["new_paise"], 3500);
    // A cursor from beyond the server's history starts over.
    EXPECT_EQ(pull(cursor + 1000)["changes"]["products"].size(), 1u);
}

TEST_F(TrialServerTest, FaultsLoseTheAnswerOrRefuseOnce) {
    struct Case {
        Fault fault;
        int status;
        bool applied;
    };
    // status 0 means no answer reached the client. Drop and Delay act before losing the answer, so
    // the row exists afterwards; 500 and 401 refuse before acting, so it does not.
    const std::vector<Case> cases{
        {{Fault::Drop}, 0, true},
        {{Fault::Delay, std::chrono::milliseconds(2500)}, 0, true}, // the client gives up after 600 ms
        {{Fault::Status500}, 500, false},
        {{Fault::Status401}, 401, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh product id per case (p0 to p3) keeps one case's write from being mistaken for
        // another's.
        const std::string id = std::string("p").append(std::to_string(i));
        m_server->setFault("POST", "/sync/push", cases[i].fault);
        const Json m = mutation("m-" + id, "products", id, nullptr, kProduct);
        // A timeScale of 0.02 makes the client give up quickly, well before the 2500 ms delay
        // ends.
        EXPECT_EQ(push(Json::array({m}), {}, 0.02).status, cases[i].status);
        EXPECT_EQ(!m_server->row("meera@shop.in", "products", id).is_null(), cases[i].applied);
        // The fault hit once; the retry is answered, and a write already made is not made again.
        const ApiResponse retry = push(Json::array({m}));
        EXPECT_EQ(retry.status, 200);
        EXPECT_EQ(retry.body->at("results")[0]["version"], 1);
    }
}

// The first server signs in to the seed account, pushes a product, and stops when its scope ends.
// The second server opens the same file, so the old token still works and the pushed row is there.
TEST(TrialServerStateTest, StateSurvivesARestartInItsFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trial.db"));
    trial::ServerOptions options;
    options.databasePath = file;
    options.seed = true;
    QString token;
    {
        TrialServer server(options);
        const ApiResponse r =
            wait(ApiClient({server.baseUrl()})
                     .login(q(TrialServer::seedEmail()), q(TrialServer::seedPassword()), q("d")));
        ASSERT_EQ(r.status, 200);
        token = q(r.body->value("token", ""));
        const ApiResponse pushed =
            wait(ApiClient({server.baseUrl()})
                     .syncPush(token, q("d"),
                               Json::array({mutation("m1", "products", "new-p", nullptr, kProduct)}),
                               q("windows")));
        ASSERT_EQ(pushed.status, 200);
    }
    TrialServer server(options);
    const ApiClient client({server.baseUrl()});
    EXPECT_EQ(wait(client.me(token)).status, 200);
    EXPECT_EQ(server.row(TrialServer::seedEmail(), "products", "new-p")["name"], "Dolo 650");
    // Seeding again would have added a second account.
    EXPECT_EQ(server.snapshot()["accounts"].size(), 1u);
}

// Seeds a store directly, without a server, at the same time of day the fixture uses.
TEST(TrialSeedTest, StockSpreadsOverEveryStateAndTheCatalogueFindsIt) {
    const QDate today(2026, 12, 14);
    trial::Store store;
    trial::seedTrialAccount(store, QDateTime(today, QTime(10, 0)));
    const trial::Account& account = store.accounts.at(0);
    // Every catalogue entry becomes one product of the account's stock.
    EXPECT_EQ(account.stock.tables.at("products").size(), trial::catalogue().size());
    EXPECT_GE(trial::catalogue().size(), 280u);

    std::map<std::string, qint64> productUnits;
    // Product totals are summed first, because "low" depends on all of a product's batches, not
    // only the one being classified.
    for (const auto& [id, batch] : account.stock.tables.at("batches"))
        productUnits[batch.row["product_id"]] += batch.row["qty_units"].get<qint64>();
    int expired = 0, expiring = 0, low = 0, out = 0, healthy = 0, twoBatches = 0;
    std::map<std::string, int> batchesOf;
    for (const auto& [id, batch] : account.stock.tables.at("batches")) {
        const QDate expiry = QDate::fromString(q(batch.row["expiry_date"]), Qt::ISODate);
        const qint64 units = productUnits[batch.row["product_id"]];
        // Counts a product when its second batch is seen, so a product with three batches still
        // counts once.
        if (++batchesOf[batch.row["product_id"]] == 2)
            ++twoBatches;
        // Classifies in this order: zero units, expired, expiring within 30 days, product total at
        // most 10, then healthy. Each batch lands in the first state that fits, and "low" uses a
        // fixed 10 rather than each product's own threshold.
        if (batch.row["qty_units"] == 0)
            ++out;
        else if (expiry < today)
            ++expired;
        else if (expiry <= today.addDays(30))
            ++expiring;
        else if (units <= 10)
            ++low;
        else
            ++healthy;
    }
    // Every non-healthy state and the count of products with a second batch must reach 10; healthy
    // must pass 150.
    for (int n : {expired, expiring, low, out, twoBatches})
        EXPECT_GE(n, 10);
    EXPECT_GT(healthy, 150);
    EXPECT_EQ(QString::fromStdString(account.shop["gstin"]).size(), 15);
}

TEST_F(TrialServerTest, CatalogueSearchesByWordsAndByBarcode) {
    const ApiClient client = api();
    // The query's words are matched separately, and every hit must contain "650" in its name.
    const std::vector<Json> byText = wait(client.searchMedicines(q("para 650"), std::nullopt));
    ASSERT_FALSE(byText.empty());
    for (const Json& entry : byText)
        EXPECT_NE(entry.value("name", "").find("650"), std::string::npos) << entry.dump();
    const Json& first = trial::catalogue().at(7);
    // Looking up the barcode of catalogue entry 7 must answer that entry, field for field.
    const std::optional<Json> byCode = wait(client.lookupBarcode(q(first["barcode"]), m_token));
    ASSERT_TRUE(byCode);
    EXPECT_EQ(byCode->dump(), first.dump());
    EXPECT_FALSE(wait(client.lookupBarcode(q("0000000000000"), std::nullopt)));
}

} // namespace

namespace {

// A party body with every optional field null and a zero opening balance; type defaults to
// customer.
Json partyBody(const std::string& id, const std::string& name, const char* type = "customer") {
    return Json{
        {"id", id},         {"type", type},          {"name", name},       {"phone", nullptr},
        {"gstin", nullptr}, {"state_code", nullptr}, {"address", nullptr}, {"opening_balance_paise", 0},
        {"notes", nullptr}};
}

TEST_F(TrialServerTest, PartiesAreListedSearchedAddedOnceAndChecked) {
    const ApiClient client = api();
    const auto post = [&](const Json& body) {
        return wait(client.postResult(q("/parties"), body, m_token));
    };
    Json supplier = partyBody("p-1", "Apex Pharma", "supplier");
    // Gstin::checkChar completes the fourteen characters with their check character, so the GSTIN
    // passes validation.
    const QString gstin = q("27AAPFU0939F1Z") + Gstin::checkChar(q("27AAPFU0939F1Z"));
    supplier["gstin"] = gstin.toStdString();
    // A negative opening balance is passed through as the party's balance.
    supplier["opening_balance_paise"] = -50000;
    ApiResponse r = post(supplier);
    ASSERT_EQ(r.status, 201);
    EXPECT_EQ((*r.body)["party"]["balance_paise"], -50000);
    // Posting the same id again answers 200 with replayed instead of adding a second party.
    r = post(supplier);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ((*r.body)["replayed"], true) << "the same id adds no second party";
    ASSERT_EQ(post(partyBody("p-2", "Asha Clinic")).status, 201);
    ASSERT_EQ(post(partyBody("p-3", "Both Ways", "both")).status, 201);

    // A blank name and a GSTIN already used by the supplier give two errors. The top-level message
    // repeats the name error.
    Json wrong = partyBody("p-4", " ");
    wrong["gstin"] = gstin.toStdString();
    r = post(wrong);
    ASSERT_EQ(r.status, 422);
    const Json& errors = (*r.body)["errors"];
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.begin().key(), "name");
    EXPECT_EQ(errors["gstin"][0], "Another party already has this GSTIN.");
    EXPECT_EQ((*r.body)["message"], errors["name"][0]);

    const auto names = [&](ApiQuery query) {
        const ApiResponse list = wait(client.getResult(q("/parties"), m_token, std::move(query)));
        std::vector<std::string> out;
        for (const Json& row : list.body.value_or(Json::object()).value("data", Json::array()))
            out.push_back(row["name"]);
        return out;
    };
    // A "both" party appears under customer and under supplier alike; each list here is in name
    // order.
    EXPECT_EQ(names({{"type", "customer"}}), (std::vector<std::string>{"Asha Clinic", "Both Ways"}));
    EXPECT_EQ(names({{"type", "supplier"}}), (std::vector<std::string>{"Apex Pharma", "Both Ways"}));
    // q matches the first six characters of the GSTIN in lower case, so the search ignores case.
    EXPECT_EQ(names({{"q", gstin.left(6).toLower()}}), (std::vector<std::string>{"Apex Pharma"}));

    Json edit = supplier;
    // The edit body drops id, since the path names the party.
    edit.erase("id");
    edit["name"] = "Apex Pharma Pvt Ltd";
    r = wait(client.patchResult(q("/parties/p-1"), edit, m_token));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ((*r.body)["party"]["name"], "Apex Pharma Pvt Ltd");
    EXPECT_EQ(wait(client.getResult(q("/parties/p-9"), m_token)).status, 404);
}

TEST_F(TrialServerTest, APaymentAgainstABillLowersItOnceAndNeverBelowZero) {
    const ApiClient client = api();
    ASSERT_EQ(wait(client.postResult(q("/parties"), partyBody("p-1", "Asha Clinic"), m_token)).status, 201);
    // A credit bill of 50000 paise for p-1 with nothing received, stored directly through putBill
    // so the party has one open document.
    Json bill{{"id", "bill-1"},         {"invoice_no", "INV/000001"}, {"bill_date", "2026-12-10T10:00:00Z"},
              {"status", "final"},      {"payment_mode", "credit"},   {"party_id", "p-1"},
              {"total_paise", 50000},   {"received_paise", 0},        {"paid_paise", 0},
              {"balance_paise", 50000}, {"items", Json::array()}};
    ASSERT_TRUE(m_server->putBill("meera@shop.in", bill));
    const ApiResponse detail = wait(client.getResult(q("/parties/p-1"), m_token));
    ASSERT_EQ(detail.status, 200);
    EXPECT_EQ((*detail.body)["party"]["balance_paise"], 50000);
    ASSERT_EQ((*detail.body)["open_documents"].size(), 1u);
    EXPECT_EQ((*detail.body)["open_documents"][0]["outstanding_paise"], 50000);

    const auto pay = [&](const std::string& id, qint64 amount) {
        return wait(client.postResult(q("/payments"),
                                      Json{{"id", id},
                                           {"device_id", "dev-1"},
                                           {"party_id", "p-1"},
                                           {"direction", "in"},
                                           {"amount_paise", amount},
                                           {"mode", "cash"},
                                           {"payment_date", "2026-12-14"},
                                           {"bill_id", "bill-1"}},
                                      m_token));
    };
    // 50001 is one paisa over the outstanding 50000. It is refused, and the message gives the due
    // amount in rupees with the invoice number.
    ApiResponse r = pay("pay-1", 50001);
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ((*r.body)["errors"]["amount_paise"][0], "Only ₹500.00 is due on INV/000001.");
    ASSERT_EQ(pay("pay-1", 20000).status, 201);
    // The same payment id again is a replay: 200 with replayed, and no second 20000 comes off.
    r = pay("pay-1", 20000);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ((*r.body)["replayed"], true);
    const Json stored = m_server->snapshot()["accounts"][0]["bills"]["bill-1"];
    // The bill ends at 50000 − 20000 = 30000 due with 20000 paid, and the party's balance follows
    // it.
    EXPECT_EQ(stored["balance_paise"], 30000) << "paid once";
    EXPECT_EQ(stored["paid_paise"], 20000);
    const ApiResponse after = wait(client.getResult(q("/parties/p-1"), m_token));
    EXPECT_EQ((*after.body)["party"]["balance_paise"], 30000);
}

// Builds its own seeded server with a fixed clock rather than using the fixture's.
TEST(TrialSeedTest, PartiesAndNotesAreSeededAndNotesReadByKind) {
    trial::ServerOptions options;
    options.seed = true;
    const FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    options.clock = &clock;
    TrialServer server(options);
    const ApiClient client({server.baseUrl()});
    const ApiResponse login =
        wait(client.login(q(TrialServer::seedEmail()), q(TrialServer::seedPassword()), q("d")));
    const QString token = q(login.body->value("token", ""));
    const Json account = server.snapshot()["accounts"][0];
    EXPECT_GE(account["parties"].size(), 5u);
    // The seed holds exactly 2 notes, 1 bill and 1 purchase, so each note and document below can
    // be found by position.
    ASSERT_EQ(account["notes"].size(), 2u);
    ASSERT_EQ(account["bills"].size(), 1u);
    const Json& bill = account["bills"].begin().value();
    // The bill's first return is the seeded credit note. It opens under /sale-returns and names
    // the bill's invoice, but /purchase-returns does not know it.
    const std::string creditId = bill["returns"][0]["id"];
    const ApiResponse credit = wait(client.getResult(q("/sale-returns/") + q(creditId), token));
    ASSERT_EQ(credit.status, 200);
    EXPECT_EQ((*credit.body)["sale_return"]["bill_invoice_no"], bill["invoice_no"]);
    EXPECT_EQ(wait(client.getResult(q("/purchase-returns/") + q(creditId), token)).status, 404);
    // The bill's balance equals its total less the credit note's total.
    EXPECT_EQ(bill["balance_paise"].get<qint64>(),
              bill["total_paise"].get<qint64>() - (*credit.body)["sale_return"]["total_paise"].get<qint64>());

    // The debit note returns goods of a seeded purchase, which is still due less the note.
    ASSERT_EQ(account["purchases"].size(), 1u);
    const Json& purchase = account["purchases"].begin().value();
    // The debit note is the one note of kind debit_note; it must point at the seeded purchase.
    const auto debit = std::find_if(account["notes"].begin(), account["notes"].end(),
                                    [](const Json& note) { return note["kind"] == "debit_note"; });
    ASSERT_NE(debit, account["notes"].end());
    EXPECT_EQ((*debit)["purchase_id"], purchase["id"]);
    const std::string supplierPath = "/parties/" + purchase["party_id"].get<std::string>();
    const Json supplier = wait(client.getResult(q(supplierPath), token)).body.value_or(Json::object());
    // The purchase's supplier has it as its only open document, with its seeded number, due by its
    // total less the debit note.
    ASSERT_EQ(supplier["open_documents"].size(), 1u);
    EXPECT_EQ(supplier["open_documents"][0]["number"], "KPD/2291");
    EXPECT_EQ(supplier["open_documents"][0]["outstanding_paise"].get<qint64>(),
              purchase["total_paise"].get<qint64>() - (*debit)["total_paise"].get<qint64>());
}

} // namespace

namespace {

// A bill line of product p1. The batch number repeats the batch id, so the unknown-cost row can be
// checked by either field.
Json soldItem(const char* batchId, qint64 units, qint64 taxable, qint64 total) {
    return Json{{"product_id", "p1"},       {"batch_id", batchId},  {"name", "Dolo 650"},
                {"unit", "Tablets"},        {"pack_size", 15},      {"qty_units", units},
                {"taxable_paise", taxable}, {"total_paise", total}, {"batch_no", batchId}};
}

} // namespace

TEST_F(TrialServerTest, ProfitAddsUpTheRangesBillsAtTheBatchesPurchaseRates) {
    pushProductAndBatch();
    // b2 copies kBatch with a purchase rate of 0, which the report counts as unknown cost.
    Json noRate = kBatch;
    noRate["purchase_rate_paise"] = 0;
    ASSERT_EQ(push(Json::array({mutation("m-b2", "batches", "b2", nullptr, noRate)})).status, 200);
    const std::string email = "meera@shop.in";
    const auto bill = [](const char* id, const char* date, const char* status, Json items) {
        return Json{{"id", id}, {"bill_date", date}, {"status", status}, {"items", std::move(items)}};
    };
    // Of the three bills only "a" counts: "cancelled" is cancelled, and "later" falls after the
    // end of the range.
    ASSERT_TRUE(m_server->putBill(
        email, bill("a", "2026-12-10T05:00:00.000Z", "final",
                    Json::array({soldItem("b1", 10, 2000, 2240), soldItem("b2", 4, 800, 896)}))));
    ASSERT_TRUE(m_server->putBill(email, bill("cancelled", "2026-12-10T06:00:00.000Z", "cancelled",
                                              Json::array({soldItem("b1", 99, 9900, 11088)}))));
    ASSERT_TRUE(m_server->putBill(email, bill("later", "2026-12-20T06:00:00.000Z", "final",
                                              Json::array({soldItem("b1", 7, 700, 784)}))));

    const ApiResponse r = wait(api().getResult(QStringLiteral("/reports/profit"), m_token,
                                               {{"from", "2026-12-01"}, {"to", "2026-12-14"}}));
    ASSERT_EQ(r.status, 200);
    // 10 units of a strip of 15 at 2400 cost (2 × 10 × 2400 + 15) ÷ 30 = 1600; b2 has no rate.
    EXPECT_EQ(r.body->at("totals").dump(),
              R"({"qty_units":14,"revenue_paise":2800,"sales_paise":3136,"costed_revenue_paise":2000,)"
              R"("cost_paise":1600,"profit_paise":400,"margin_bp":2000,"unknown_cost_qty_units":4,)"
              R"("unknown_cost_revenue_paise":800,"bills":1})");
    EXPECT_EQ(r.body->at("by_day").size(), 1u);
    EXPECT_EQ(r.body->at("by_day")[0]["date"], "2026-12-10");
    EXPECT_EQ(r.body->at("unknown_cost").dump(),
              R"([{"product_id":"p1","batch_id":"b2","name":"Dolo 650","batch_no":"b2","qty_units":4,)"
              R"("revenue_paise":800}])");

    // A range without "to" is refused, and so is a range whose start comes after its end.
    EXPECT_EQ(
        wait(api().getResult(QStringLiteral("/reports/profit"), m_token, {{"from", "2026-12-01"}})).status,
        422);
    EXPECT_EQ(wait(api().getResult(QStringLiteral("/reports/profit"), m_token,
                                   {{"from", "2026-12-14"}, {"to", "2026-12-01"}}))
                  .status,
              422);
    EXPECT_EQ(wait(api().getResult(QStringLiteral("/reports/profit"), QString(),
                                   {{"from", "2026-12-01"}, {"to", "2026-12-14"}}))
                  .status,
              401);
}

TEST_F(TrialServerTest, APurchasedBatchIsPricedPerPackOfItsProduct) {
    // A bill prices a pack of `units_per_pack` stock units; a batch keeps the price of its product's
    // price pack: a strip of 15 for tablets bought in tens, one bottle for a syrup of 200 ml. The supplier
    // has a GSTIN, so the tax is input credit and no part of the price.
    const ApiClient client = api();
    Json supplier = partyBody("s-1", "Apex Pharma", "supplier");
    supplier["gstin"] = (q("27AAPFU0939F1Z") + Gstin::checkChar(q("27AAPFU0939F1Z"))).toStdString();
    ASSERT_EQ(wait(client.postResult(q("/parties"), supplier, m_token)).status, 201);
    // Each line buys 2 packs with no free goods at the same prices; only the product and
    // units_per_pack differ between the lines.
    const auto line = [](const std::string& productId, const Json& product, qint64 perPack) {
        return Json{{"product_id", productId},   {"product", product}, {"batch_no", "B-" + productId},
                    {"expiry_date", "2028-06"},  {"qty", 2},           {"free_qty", 0},
                    {"units_per_pack", perPack}, {"mrp_paise", 9000},  {"rate_paise", 6000},
                    {"discount_bp", 0},          {"gst_rate_bp", 1200}};
    };
    const Json body{
        {"id", "pur-1"},
        {"party_id", "s-1"},
        {"supplier_invoice_no", "AP/1"},
        {"invoice_date", "2026-12-10"},
        {"lines",
         Json::array({line("tabs", {{"name", "Dolo 650"}, {"unit", "Tablets"}, {"pack_size", 15}}, 10),
                      line("syrup", {{"name", "Benadryl"}, {"unit", "Bottles"}, {"pack_size", 200}}, 1)})}};
    ASSERT_EQ(wait(client.postResult(q("/purchases"), body, m_token)).status, 201);

    std::map<std::string, std::pair<Json, Json>> prices;
    const Json snapshot = m_server->snapshot();
    for (const Json& row : snapshot["accounts"][0]["stock"]["tables"]["batches"])
        prices[row["row"]["product_id"]] = {row["row"]["mrp_paise"], row["row"]["purchase_rate_paise"]};
    // Tablets are bought in tens but priced per strip of 15, so 9000 becomes 9000 × 15 / 10 =
    // 13500 and 6000 becomes 9000. The syrup's pack is one bottle, so its prices stay as entered.
    EXPECT_EQ(prices["tabs"], std::make_pair(Json(13500), Json(9000)));
    EXPECT_EQ(prices["syrup"], std::make_pair(Json(9000), Json(6000)));
}

namespace {

// The stored batch `id` and the movements recorded for it, from the server's snapshot.
struct BatchState {
    qint64 qty = 0;
    std::vector<std::pair<std::string, qint64>> movements; // reason, units
};

// Reads the snapshot rather than the routes. Purchase movements are left out, so only returns and
// cancellations show, and they are sorted so the comparison does not depend on order.
BatchState batchState(const TrialServer& server, const std::string& id) {
    const Json snapshot = server.snapshot();
    const Json& tables = snapshot["accounts"][0]["stock"]["tables"];
    BatchState state;
    for (const Json& entry : tables.value("batches", Json::array())) {
        if (entry["row"]["id"] == id)
            state.qty = entry["row"]["qty_units"];
    }
    for (const Json& entry : tables.value("stock_movements", Json::array())) {
        if (entry["row"]["batch_id"] == id && entry["row"]["reason"] != "purchase")
            state.movements.emplace_back(entry["row"]["reason"], entry["row"]["delta_units"]);
    }
    std::sort(state.movements.begin(), state.movements.end());
    return state;
}

} // namespace

TEST_F(TrialServerTest, PurchasesAreListedReturnedOnceAndCancelledOnce) {
    const ApiClient client = api();
    pushProductAndBatch();
    ASSERT_EQ(
        wait(client.postResult(q("/parties"), partyBody("s-1", "Apex Pharma", "supplier"), m_token)).status,
        201);
    const std::string purchaseId = "pur-" + std::to_string(7);
    // 10 packs plus 2 free packs of 15 make 180 units, and the 10 paid packs at 4550 give a
    // taxable 45500.
    const Json purchase{{"id", purchaseId},
                        {"party_id", "s-1"},
                        {"supplier_invoice_no", "APX/91"},
                        {"invoice_date", "2026-12-02"},
                        {"lines", Json::array({Json{{"product_id", "p1"},
                                                    {"batch_no", "NEW1"},
                                                    {"expiry_date", "2028-01-31"},
                                                    {"qty", 10},
                                                    {"free_qty", 2},
                                                    {"units_per_pack", 15},
                                                    {"rate_paise", 4550},
                                                    {"mrp_paise", 6000},
                                                    {"gst_rate_bp", 1200}}})}};
    ApiResponse r = wait(client.postResult(q("/purchases"), purchase, m_token));
    ASSERT_EQ(r.status, 201);
    const std::string batchId = (*r.body)["purchase"]["items"][0]["batch_id"];
    EXPECT_EQ(batchState(*m_server, batchId).qty, 180);

    const auto listed = [&](ApiQuery query) {
        const ApiResponse list = wait(client.getResult(q("/purchases"), m_token, std::move(query)));
        return list.body.value_or(Json::object());
    };
    Json page = listed({{"from", "2026-12-01"}, {"page", "1"}});
    ASSERT_EQ(page["data"].size(), 1u);
    EXPECT_EQ(page["data"][0]["items_count"], 1);
    EXPECT_EQ(page["summary"]["count"], 1);
    // 12 % of 45500 is 5460, split into 2730 CGST and 2730 SGST because no IGST applies. 50960
    // rounds up to 51000 with a round-off of 40.
    EXPECT_EQ(page["summary"]["total_paise"], 51000) << "45500 and 12 % GST, rounded to the rupee";
    const Json& recorded = (*r.body)["purchase"];
    EXPECT_EQ(recorded["taxable_paise"], 45500);
    EXPECT_EQ(recorded["cgst_paise"], 2730);
    EXPECT_EQ(recorded["sgst_paise"], 2730);
    EXPECT_EQ(recorded["igst_paise"], 0);
    EXPECT_EQ(recorded["round_off_paise"], 40);
    EXPECT_EQ(recorded["outstanding_paise"], 51000);
    // The invoice date falls before this "from", so the purchase drops out.
    EXPECT_EQ(listed({{"from", "2026-12-03"}})["data"].size(), 0u);
    // q matches part of the supplier invoice number in any case.
    EXPECT_EQ(listed({{"q", "apx/9"}})["data"].size(), 1u);
    EXPECT_EQ(listed({{"q", "nobody"}})["summary"]["count"], 0);

    const auto supplierBalance = [&] {
        const ApiResponse detail = wait(client.getResult(q("/parties/s-1"), m_token));
        return detail.body.value_or(Json::object())["party"].value("balance_paise", qint64(0));
    };
    const qint64 owed = supplierBalance();
    const auto sendBack = [&](const std::string& id, qint64 qty) {
        return wait(
            client.postResult(q("/purchase-returns"),
                              Json{{"id", id},
                                   {"device_id", "dev-1"},
                                   {"purchase_id", purchaseId},
                                   {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", qty}}})}},
                              m_token));
    };
    // 11 packs exceed the 10 paid ones; the 2 free packs cannot be returned.
    r = sendBack("ret-1", 11);
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ((*r.body)["error"], "return_exceeds") << "free goods never go back";
    r = sendBack("ret-1", 3);
    ASSERT_EQ(r.status, 201);
    const Json note = (*r.body)["purchase_return"];
    EXPECT_EQ(note["note_no"], "DN/26-27/0001");
    EXPECT_EQ(note["total_paise"], 15300); // 13650 + 12 % = 15288, rounded to the rupee
    // Sending ret-1 again replays the same note and number and moves no stock.
    r = sendBack("ret-1", 3);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ((*r.body)["replayed"], true);
    EXPECT_EQ((*r.body)["purchase_return"]["note_no"], "DN/26-27/0001");
    // Three packs of 15 leave once: 180 − 45 = 135.
    EXPECT_EQ(batchState(*m_server, batchId).qty, 135) << "three packs of 15 left once";
    EXPECT_EQ(wait(client.getResult(q("/purchase-returns/ret-1"), m_token)).status, 200);
    EXPECT_EQ(supplierBalance(), owed + 15300) << "the debit note comes off what the shop owes";
    const ApiResponse shown = wait(client.getResult(q("/purchases/" + purchaseId), m_token));
    EXPECT_EQ((*shown.body)["purchase"]["outstanding_paise"], 51000 - 15300) << "and off what is due on it";

    const auto cancel = [&](const std::string& id) {
        return wait(
            client.postResult(q("/purchases/" + id + "/cancel"), Json{{"device_id", "dev-1"}}, m_token));
    };
    // A purchase that already has a debit note cannot be cancelled, and its stock stays at 135.
    r = cancel(purchaseId);
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ((*r.body)["message"],
              "This purchase can't be cancelled: goods from it went back to the supplier on "
              "a debit note. Return the rest of its goods instead.");
    EXPECT_EQ(batchState(*m_server, batchId).qty, 135) << "its debit note stands";

    // The same bill entered twice by mistake, under another number: cancelled once.
    Json mistake = purchase;
    mistake["id"] = "pur-" + std::to_string(8);
    mistake["supplier_invoice_no"] = "APX/92";
    r = wait(client.postResult(q("/purchases"), mistake, m_token));
    ASSERT_EQ(r.status, 201);
    const std::string mistakeBatch = (*r.body)["purchase"]["items"][0]["batch_id"];
    // Cancelling the duplicate takes all 180 units back out in one purchase_cancel movement and
    // clears what is due; a second cancel is refused.
    r = cancel(mistake["id"]);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ((*r.body)["purchase"]["status"], "cancelled");
    EXPECT_EQ((*r.body)["purchase"]["cancel_reason"], nullptr);
    EXPECT_EQ((*r.body)["purchase"]["outstanding_paise"], 0);
    EXPECT_EQ(cancel(mistake["id"]).status, 422);
    const BatchState after = batchState(*m_server, mistakeBatch);
    EXPECT_EQ(after.qty, 0);
    EXPECT_EQ(after.movements, (std::vector<std::pair<std::string, qint64>>{{"purchase_cancel", -180}}));
    // The list still shows both purchases, but the summary counts only the live one and its 51000.
    page = listed({});
    EXPECT_EQ(page["data"].size(), 2u);
    EXPECT_EQ(page["summary"]["count"], 1) << "a cancelled purchase counts for nothing";
    EXPECT_EQ(page["summary"]["total_paise"], 51000);
    // A return against a cancelled purchase is refused.
    r = wait(client.postResult(q("/purchase-returns"),
                               Json{{"id", "ret-2"},
                                    {"device_id", "dev-1"},
                                    {"purchase_id", mistake["id"]},
                                    {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", 1}}})}},
                               m_token));
    EXPECT_EQ(r.status, 422);
}

TEST_F(TrialServerTest, ASaleReturnPutsStockBackOnceAndListsItsNoteOnTheBill) {
    const ApiClient client = api();
    pushProductAndBatch();
    ASSERT_EQ(wait(client.postResult(q("/parties"), partyBody("c-1", "Asha Clinic"), m_token)).status, 201);
    const std::string billId = "bill-" + std::to_string(3);
    // 30 units, two strips of 15 at 3000 each, make the total of 6000 on credit for c-1.
    Json bill{{"id", billId},
              {"invoice_no", "INV/000003"},
              {"bill_date", "2026-12-10T10:00:00Z"},
              {"status", "final"},
              {"payment_mode", "credit"},
              {"party_id", "c-1"},
              {"is_inter_state", false},
              {"total_paise", 6000},
              {"received_paise", 0},
              {"paid_paise", 0},
              {"balance_paise", 6000},
              {"returns", Json::array()},
              {"items", Json::array({Json{{"id", 1},
                                          {"batch_id", "b1"},
                                          {"name", "Dolo 650"},
                                          {"unit", "Tablets"},
                                          {"pack_size", 15},
                                          {"qty_units", 30},
                                          {"mrp_paise", 3000},
                                          {"discount_bp", 0},
                                          {"gst_rate_bp", 1200},
                                          {"returned_qty", 0}}})}};
    ASSERT_TRUE(m_server->putBill("meera@shop.in", bill));
    const qint64 before = batchState(*m_server, "b1").qty;
    const auto giveBack = [&](const std::string& id, qint64 units) {
        return wait(
            client.postResult(q("/sale-returns"),
                              Json{{"id", id},
                                   {"device_id", "dev-1"},
                                   {"bill_id", billId},
                                   {"refund_mode", "credit"},
                                   {"reason", "Wrong strength"},
                                   {"lines", Json::array({Json{{"bill_item_id", 1}, {"qty_units", units}}})}},
                              m_token));
    };
    // 31 units are one more than the 30 sold, so the return is refused, and the message names the
    // units still returnable.
    ApiResponse r = giveBack("cn-1", 31);
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ((*r.body)["message"], "Only 30 of Dolo 650 can still be returned.");
    // 15 units are one strip at 3000, so the credit note totals 3000.
    r = giveBack("cn-1", 15);
    ASSERT_EQ(r.status, 201);
    EXPECT_EQ((*r.body)["sale_return"]["note_no"], "CN/26-27/0001");
    EXPECT_EQ((*r.body)["sale_return"]["total_paise"], 3000);
    // Replaying cn-1 answers 200, and the batch gains the 15 units only once.
    EXPECT_EQ(giveBack("cn-1", 15).status, 200);
    EXPECT_EQ(batchState(*m_server, "b1").qty, before + 15) << "back in stock once";
    const Json shown = *wait(client.getResult(q("/bills/" + billId), m_token)).body;
    EXPECT_EQ(shown["bill"]["items"][0]["returned_qty"], 15);
    ASSERT_EQ(shown["bill"]["returns"].size(), 1u);
    EXPECT_EQ(shown["bill"]["returns"][0]["note_no"], "CN/26-27/0001");
    // The bill's balance drops from 6000 to 3000, and the customer's balance with it, since the
    // refund mode is credit.
    EXPECT_EQ(shown["bill"]["balance_paise"], 3000);
    const Json customer = *wait(client.getResult(q("/parties/c-1"), m_token)).body;
    EXPECT_EQ(customer["party"]["balance_paise"], 3000) << "adjusted in account";
    // Only 15 units remain returnable, so a new note for 16 is refused.
    EXPECT_EQ(giveBack("cn-2", 16).status, 422);
}

// The invoice reader takes the invoice number from a file named like one, and answers with the lines a
// test chose; other names keep a made-up number, and the canned lines come back when the choice is cleared.
TEST_F(TrialServerTest, TheInvoiceReaderNamesTheBillAfterItsFileAndReadsTheChosenLines) {
    const ApiClient client = api();
    // Uploads the file and expects 201 with a scan id. It polls that scan twice and keeps the last
    // answer, which must be done by then.
    const auto readScan = [&](const std::string& fileName) {
        MultipartFile file{"file", q(fileName), "application/pdf",
                           QByteArray("%PDF-1.4 ") + q(fileName).toUtf8()};
        const ApiResponse up = wait(client.postMultipart(q("/invoices/scan"), std::move(file), m_token,
                                                         std::chrono::milliseconds(5000)));
        EXPECT_EQ(up.status, 201);
        const std::string path = "/invoices/scan/" + std::to_string(up.body->at("scan")["id"].get<qint64>());
        Json scan;
        for (int poll = 0; poll < 2; ++poll)
            scan = wait(client.getResult(q(path), m_token)).body.value_or(Json::object())["scan"];
        EXPECT_EQ(scan["status"], "done");
        return scan["result"];
    };
    const Json line{{"product_name", "Azee 500"}, {"quantity", 3}, {"mrp", 71.5}, {"purchase_rate", 52.0}};
    // With lines chosen by the test, the result's items are exactly those lines, and the file name
    // shaped like an invoice number becomes invoice_no.
    m_server->setInvoiceLines(Json::array({line}));
    const Json named = readScan("SBP-04512.pdf");
    EXPECT_EQ(named["invoice_no"], "SBP-04512");
    EXPECT_EQ(named["items"].dump(), Json::array({line}).dump());

    // Clearing the choice brings back the canned lines. Names not shaped like an invoice number
    // get a generated number with the "SBP/" prefix.
    m_server->setInvoiceLines(std::nullopt);
    for (const std::string name : {"IMG_2041.jpg", "Balaji March.pdf", "scan.pdf"}) {
        SCOPED_TRACE(name);
        const Json read = readScan(name);
        EXPECT_TRUE(read["invoice_no"].get<std::string>().starts_with("SBP/"));
        ASSERT_FALSE(read["items"].empty());
        EXPECT_EQ(read["items"].back()["product_name"], "Nutrizen Kids Multivitamin Syrup 200ml");
    }
}
