// End to end: the program's own sign-in service, stock store and sync engine against the trial
// server, with two installations (each its own database) sharing one account.
#include "support/trial/TrialServer.h"

#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "data/repositories/BillingRepository.h"
#include "data/repositories/MedicineRepository.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "services/ReportsApi.h"
#include "state/BillCart.h"
#include "support/AwaitTask.h"
#include "support/TrialInstallation.h"
#include "sync/SyncEngine.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using testsupport::awaitTask;
using trial::TrialServer;

namespace {

// One account that both installations use: the shop signs up with it and the counter signs in with
// it.
const QString kEmail = QStringLiteral("meera@shop.in");
const QString kPassword = QStringLiteral("secret-pass-1");

using Installation = testsupport::TrialInstallation;

// Each call makes a fresh UUID, so every insert is a new batch. Prices are rupees as doubles, and
// the server shows them in paise: 33.40 becomes mrp_paise 3340.
Medicine dolo() {
    Medicine m;
    m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.name = QStringLiteral("Dolo 650");
    m.brand = QStringLiteral("Micro Labs");
    m.category = QStringLiteral("Antipyretic (Fever)");
    m.batchNo = QStringLiteral("DL2407");
    m.quantity = 30;
    m.unit = QStringLiteral("Tablets");
    m.packSize = 15;
    m.purchasePrice = 24;
    m.sellingPrice = 33.40;
    m.expiryDate = QDateTime(QDate(2027, 5, 31), QTime(0, 0));
    m.createdAt = QDateTime::currentDateTime();
    m.updatedAt = m.createdAt;
    m.hsn = QStringLiteral("3004");
    m.gstRateBp = 1200;
    return m;
}

// m_server is declared before both installations, so it is built before they take it and destroyed
// after them. Each installation has its own install id and database.
class TrialEndToEndTest : public ::testing::Test {
protected:
    // Signs up on the first installation, adds a medicine there and syncs it; then signs the
    // second installation in to the same account and syncs it. Answers the batch id.
    QString twoInstallationsWithOneMedicine() {
        // registerUser and login answer std::nullopt when they succeed; anything else is an error.
        EXPECT_EQ(
            awaitTask(m_shop.m_auth.registerUser({.email = kEmail, .name = "Meera", .password = kPassword})),
            std::nullopt);
        m_shop.sync();
        const Medicine medicine = dolo();
        awaitTask(m_shop.m_repo.insert(medicine));
        // This sync pushes the insert. No pending changes and an idle status show that the server
        // accepted it before the counter signs in.
        m_shop.sync();
        EXPECT_EQ(m_shop.m_sync->pendingCount(), 0);
        EXPECT_EQ(m_shop.m_sync->status(), SyncStatus::idle);

        EXPECT_EQ(awaitTask(m_counter.m_auth.login(kEmail, kPassword)), std::nullopt);
        // The counter's first sync after signing in pulls the batch that the shop pushed.
        m_counter.sync();
        return medicine.id;
    }

    TrialServer m_server;
    Installation m_shop{m_server, QStringLiteral("install-shop")};
    Installation m_counter{m_server, QStringLiteral("install-counter")};
};

TEST_F(TrialEndToEndTest, AMedicineAddedOnOneInstallationIsPulledByAnotherOfTheSameAccount) {
    const QString batchId = twoInstallationsWithOneMedicine();

    // The server stores its own column names: quantity as qty_units, expiry as a plain ISO date
    // and price in paise.
    const Json serverBatch = m_server.row(kEmail.toStdString(), "batches", batchId.toStdString());
    EXPECT_EQ(serverBatch["qty_units"], 30);
    EXPECT_EQ(serverBatch["expiry_date"], "2027-05-31");
    EXPECT_EQ(serverBatch["mrp_paise"], 3340);

    const std::vector<Medicine> pulled = m_counter.stock();
    ASSERT_EQ(pulled.size(), 1u);
    EXPECT_EQ(pulled[0].id, batchId);
    EXPECT_EQ(pulled[0].name, QStringLiteral("Dolo 650"));
    EXPECT_EQ(pulled[0].quantity, 30);
    EXPECT_EQ(pulled[0].sellingPrice, 33.40);
    EXPECT_EQ(pulled[0].expiryDate.date(), QDate(2027, 5, 31));
    EXPECT_EQ(m_counter.m_sync->issues().size(), 0u);
    EXPECT_EQ(m_counter.m_sync->status(), SyncStatus::idle);
}

// Both installations edit the same synced version. The shop syncs first, so its ₹35.00 (3500
// paise) wins. The counter's push of ₹36.50 is refused as a version mismatch and kept as an issue
// that carries the server's row.
TEST_F(TrialEndToEndTest, TwoInstallationsEditingOneBatchEndInAConflictShownAsASyncIssue) {
    const QString batchId = twoInstallationsWithOneMedicine();

    Medicine atShop = *awaitTask(m_shop.m_repo.getById(batchId));
    atShop.sellingPrice = 35;
    awaitTask(m_shop.m_repo.update(atShop));
    Medicine atCounter = *awaitTask(m_counter.m_repo.getById(batchId));
    atCounter.sellingPrice = 36.50;
    awaitTask(m_counter.m_repo.update(atCounter));

    m_shop.sync();
    m_counter.sync();

    const std::vector<SyncIssue>& issues = m_counter.m_sync->issues();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].status, QStringLiteral("conflict"));
    EXPECT_EQ(issues[0].reason, QStringLiteral("version_mismatch"));
    EXPECT_EQ(issues[0].tableName, QStringLiteral("batches"));
    ASSERT_TRUE(issues[0].serverRow);
    EXPECT_EQ((*issues[0].serverRow)["mrp_paise"], 3500);
    // The counter shows the server's copy until its user chooses.
    EXPECT_EQ(awaitTask(m_counter.m_repo.getById(batchId))->sellingPrice, 35.0);
    EXPECT_EQ(m_server.row(kEmail.toStdString(), "batches", batchId.toStdString())["mrp_paise"], 3500);
}

TEST_F(TrialEndToEndTest, APushWhoseAnswerIsLostIsAppliedOnceWhenRetried) {
    const QString batchId = twoInstallationsWithOneMedicine();
    // A restock of 12 takes the batch from 30 to 42 units locally, queued as one pending change.
    ASSERT_TRUE(awaitTask(m_shop.m_repo.adjustQuantity(batchId, 12, StockReason::restock)));

    // Drop lets the server act on the push but loses its answer. The engine therefore reports
    // offline and keeps the change pending.
    m_server.setFault("POST", "/sync/push", {trial::Fault::Drop});
    m_shop.sync();
    EXPECT_EQ(m_shop.m_sync->status(), SyncStatus::offline);
    EXPECT_EQ(m_shop.m_sync->pendingCount(), 1);
    // The server acted on the lost request.
    EXPECT_EQ(m_server.row(kEmail.toStdString(), "batches", batchId.toStdString())["qty_units"], 42);

    // The retry resends the same change, and the server still shows 42, not 54, so the change is
    // counted once. Both installations end at 42.
    m_shop.sync();
    EXPECT_EQ(m_shop.m_sync->status(), SyncStatus::idle);
    EXPECT_EQ(m_shop.m_sync->pendingCount(), 0);
    EXPECT_EQ(m_server.row(kEmail.toStdString(), "batches", batchId.toStdString())["qty_units"], 42);
    EXPECT_EQ(m_shop.stock().at(0).quantity, 42);
    m_counter.sync();
    EXPECT_EQ(m_counter.stock().at(0).quantity, 42);
}

TEST_F(TrialEndToEndTest, ARevokedSessionSignsTheInstallationOut) {
    twoInstallationsWithOneMedicine();
    // A 401 on pull signs the counter out, sets the sync status to error and marks the session as
    // expired.
    m_server.setFault("GET", "/sync/pull", {trial::Fault::Status401});
    m_counter.sync();
    EXPECT_EQ(m_counter.m_sync->status(), SyncStatus::error);
    EXPECT_FALSE(m_counter.m_auth.isLoggedIn());
    EXPECT_TRUE(m_counter.m_auth.sessionExpired());
}

} // namespace

TEST_F(TrialEndToEndTest, ABillMadeOnOneInstallationLowersTheStockOnBoth) {
    const QString batchId = twoInstallationsWithOneMedicine();
    const QString productId = m_shop.stock().at(0).productId;
    BillingRepository repo(m_shop.m_db.helper());
    // The cart finds the product's batches through the shop's local database; the API sends the
    // shop's current token unchanged.
    BillCart cart([&repo](QString id) { return repo.batchesOf(std::move(id)); }, SystemClock::instance());
    ASSERT_EQ(awaitTask(cart.addProduct(productId)), AddOutcome::added);
    cart.setQty(cart.items().front(), 12);
    BillingApi api(ApiClientOptions{m_server.baseUrl(), 0.5},
                   ApiSession::fixed(m_shop.m_auth.token().value_or(QString())), SystemClock::instance());
    const Json body = cart.requestBody(QStringLiteral("install-shop"));

    BillResult saved = awaitTask(api.create(body));
    ASSERT_TRUE(saved.value.has_value()) << saved.message.value_or(QString()).toStdString();
    EXPECT_FALSE(saved.value->replayed);
    EXPECT_EQ(saved.value->bill.items.size(), 1);
    // (2 × 12 × 3340 + 15) / 30 = 80175 / 30 = 2672 paise, which is 2700 to the rupee. Stock goes
    // from 30 to 18.
    EXPECT_EQ(saved.value->bill.totalPaise, 2700) << "12 of a strip of 15 at ₹33.40, rounded to the rupee";
    EXPECT_EQ(saved.value->stock.value(batchId), 18);
    EXPECT_EQ(m_server.row(kEmail.toStdString(), "batches", batchId.toStdString())["qty_units"], 18);

    // The answer maps batch id to the server's unit count. Writing those figures locally shows 18
    // on the shop without waiting for a sync.
    BillingRepository::ServerStock figures;
    for (auto it = saved.value->stock.cbegin(); it != saved.value->stock.cend(); ++it)
        figures.emplace_back(it.key(), it.value());
    awaitTask(repo.applyServerStock(figures));
    EXPECT_EQ(m_shop.stock().at(0).quantity, 18);

    // The same request again is answered with the same bill; no second sale.
    BillResult again = awaitTask(api.create(body));
    ASSERT_TRUE(again.value.has_value());
    EXPECT_TRUE(again.value->replayed);
    EXPECT_EQ(again.value->bill.invoiceNo, saved.value->bill.invoiceNo);
    EXPECT_EQ(m_server.row(kEmail.toStdString(), "batches", batchId.toStdString())["qty_units"], 18);

    // The counter learns of the sale only through its pull.
    m_counter.sync();
    EXPECT_EQ(m_counter.stock().at(0).quantity, 18);

    // Asking for more than is left is refused with the server's count.
    BillCart second([&repo](QString id) { return repo.batchesOf(std::move(id)); }, SystemClock::instance());
    ASSERT_EQ(awaitTask(second.addProduct(productId)), AddOutcome::added);
    // The body is built for one unit, then edited to ask for 25 of the 18 left. The server refuses
    // with a stock-short answer that gives its own count.
    Json tooMany = second.requestBody(QStringLiteral("install-shop"));
    tooMany["lines"][0]["qty_units"] = 25;
    BillResult refused = awaitTask(api.create(tooMany));
    ASSERT_TRUE(std::holds_alternative<BillStockShort>(refused.refused));
    EXPECT_EQ(std::get<BillStockShort>(refused.refused).shorts.front().availableUnits, 18);
}

namespace {

// A bill of 10 of the batch, as the server keeps it once sold (the batch already down by 10).
Json soldBill(const QString& batchId) {
    return Json{{"id", "bill-e2e-1"},
                {"invoice_no", "24-25/0001"},
                {"bill_date", "2026-03-10"},
                {"created_at", "2026-03-10T10:00:00+05:30"},
                {"status", "final"},
                {"payment_mode", "cash"},
                {"seller", {{"name", "Meera"}}},
                {"subtotal_paise", 3340},
                {"total_paise", 3340},
                {"items", Json::array({{{"id", 1},
                                        {"name", "Dolo 650"},
                                        {"batch_id", batchId.toStdString()},
                                        {"qty_units", 10},
                                        {"mrp_paise", 3340},
                                        {"total_paise", 3340}}})}};
}

TEST_F(TrialEndToEndTest, ACancelledBillsStockGoesBackOnTheServerAndOnTheDevice) {
    const QString batchId = twoInstallationsWithOneMedicine();
    // The bill is placed straight into the server's store, dated 10 March, so the list and cancel
    // below have a final bill to act on.
    ASSERT_TRUE(m_server.putBill(kEmail.toStdString(), soldBill(batchId)));
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // This session reads the shop's token on each request rather than fixing it once.
    const ApiSession session{[this] { return m_shop.m_auth.token().value_or(QString()); }, {}};
    BillingApi api(ApiClientOptions{m_server.baseUrl(), 0.5}, session, clock);

    const ApiOutcome<BillPage> page =
        awaitTask(api.list(QDate(2026, 3, 10), QDate(2026, 3, 10), QString(), false, 1));
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page.value->items.size(), 1);
    EXPECT_EQ(page.value->items[0].itemsCount, 1);
    EXPECT_EQ(page.value->count, 1);
    // With the boolean set and no dates, the list is empty while the only bill is still final.
    EXPECT_TRUE(awaitTask(api.list(std::nullopt, std::nullopt, QString(), true, 1)).value->items.isEmpty());

    // A reason of a single space still lets the cancel through.
    const ApiOutcome<CancelledBill> cancelled = awaitTask(
        api.cancel(QStringLiteral("bill-e2e-1"), QStringLiteral("install-shop"), QStringLiteral(" ")));
    ASSERT_TRUE(cancelled.ok()) << cancelled.message.value_or(QString()).toStdString();
    EXPECT_TRUE(cancelled.value->bill.isCancelled());
    // The server row stood at 30 after the first sync, and returning the bill's 10 units gives 40.
    // A second cancel of the same bill is refused.
    EXPECT_EQ(cancelled.value->stock.value(batchId), 40);
    EXPECT_EQ(m_server.row(kEmail.toStdString(), "batches", batchId.toStdString())["qty_units"], 40);
    EXPECT_FALSE(
        awaitTask(api.cancel(QStringLiteral("bill-e2e-1"), QStringLiteral("install-shop"), {})).ok());

    // The device writes the server's figure at once; the other installation gets it by its pull.
    BillingRepository billing(m_shop.m_db.helper());
    BillingRepository::ServerStock stock;
    for (auto it = cancelled.value->stock.cbegin(); it != cancelled.value->stock.cend(); ++it)
        stock.emplace_back(it.key(), it.value());
    // The shop writes the server's figure at once; the counter reaches 40 only through its pull.
    awaitTask(billing.applyServerStock(stock));
    EXPECT_EQ(m_shop.stock().front().quantity, 40);
    m_counter.sync();
    EXPECT_EQ(m_counter.stock().front().quantity, 40);
    EXPECT_TRUE(awaitTask(api.get(QStringLiteral("bill-e2e-1"))).value->isCancelled());
}

} // namespace

namespace {

// Bills of Dolo 650 (a strip of 15 at ₹33.40, bought at ₹24.00) saved through the billing API on three
// days; the profit report of the first two gives their totals and days. Each line's cost is
// (2 × units × 2400 + 15) ÷ 30: 12 units cost 1920 paise, 5 units 800.
TEST(TrialProfitEndToEndTest, BillsSavedThroughTheBillingApiAddUpInTheProfitReport) {
    // The server shares this FixedClock. Moving it between sales dates the three bills 10, 11 and
    // 12 March.
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
    trial::ServerOptions options;
    options.clock = &clock;
    TrialServer server(std::move(options));
    Installation shop(server, QStringLiteral("install-shop"));
    ASSERT_EQ(awaitTask(shop.m_auth.registerUser({.email = kEmail, .name = "Meera", .password = kPassword})),
              std::nullopt);
    awaitTask(shop.m_repo.insert(dolo()));
    shop.sync();
    ASSERT_EQ(shop.m_sync->pendingCount(), 0);
    const QString productId = shop.stock().at(0).productId;

    const ApiSession session{[&shop] { return shop.m_auth.token().value_or(QString()); }, {}};
    BillingApi billing(ApiClientOptions{server.baseUrl(), 0.5}, session, clock);
    BillingRepository repo(shop.m_db.helper());
    // Each sale uses a new cart. On failure it returns an empty BillItem, so the later checks fail
    // rather than read past the end.
    const auto sell = [&](int units) {
        BillCart cart([&repo](QString id) { return repo.batchesOf(std::move(id)); }, SystemClock::instance());
        EXPECT_EQ(awaitTask(cart.addProduct(productId)), AddOutcome::added);
        cart.setQty(cart.items().front(), units);
        const Json body = cart.requestBody(QStringLiteral("install-shop"));
        BillResult saved = awaitTask(billing.create(body));
        EXPECT_TRUE(saved.value.has_value()) << saved.message.value_or(QString()).toStdString();
        return saved.value ? saved.value->bill.items.value(0) : BillItem{};
    };
    const BillItem first = sell(12);
    clock.set(QDateTime(QDate(2026, 3, 11), QTime(9, 30)));
    const BillItem second = sell(5);
    clock.set(QDateTime(QDate(2026, 3, 12), QTime(9, 30)));
    (void)sell(3); // after the range

    ReportsApi reports(ApiClientOptions{server.baseUrl(), 0.5}, session);
    // Both ends of the range are included, so the 10th and 11th give 2 bills of 12 + 5 = 17 units,
    // and the 12th's 3 units are left out.
    const ApiOutcome<ProfitReport> outcome =
        awaitTask(reports.profit(QDate(2026, 3, 10), QDate(2026, 3, 11)));
    ASSERT_TRUE(outcome.ok()) << outcome.message.value_or(QString()).toStdString();
    const ProfitReport& report = *outcome.value;
    EXPECT_EQ(report.from, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(report.to, QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
    const ProfitRow& t = report.totals;
    EXPECT_EQ(t.bills, 2);
    EXPECT_EQ(t.qtyUnits, 17);
    // Revenue sums the lines' taxable amounts and sales their totals; profit is revenue minus
    // cost.
    EXPECT_EQ(t.revenuePaise, first.taxablePaise + second.taxablePaise);
    EXPECT_EQ(t.salesPaise, first.totalPaise + second.totalPaise);
    // 12 units: (2 × 12 × 2400 + 15) / 30 = 57615 / 30 = 1920. 5 units: 24015 / 30 = 800.
    EXPECT_EQ(t.costPaise, 1920 + 800);
    EXPECT_EQ(t.profitPaise, t.revenuePaise - 2720);
    EXPECT_FALSE(t.hasUnknownCost());
    // Days are keyed by ISO date in date order, and each day carries its own quantity, revenue and
    // profit.
    ASSERT_EQ(report.byDay.size(), 2);
    EXPECT_EQ(report.byDay[0].key, "2026-03-10");
    EXPECT_EQ(report.byDay[0].qtyUnits, 12);
    EXPECT_EQ(report.byDay[0].revenuePaise, first.taxablePaise);
    EXPECT_EQ(report.byDay[1].key, "2026-03-11");
    EXPECT_EQ(report.byDay[1].profitPaise, second.taxablePaise - 800);
    ASSERT_EQ(report.byProduct.size(), 1);
    EXPECT_EQ(report.byProduct[0].key, productId);
    EXPECT_EQ(report.byProduct[0].label, "Dolo 650");
    ASSERT_EQ(report.byCategory.size(), 1);
    EXPECT_EQ(report.byCategory[0].label, "Antipyretic (Fever)");
    EXPECT_TRUE(report.unknownCost.isEmpty());
}

} // namespace
