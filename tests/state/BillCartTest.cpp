/*
 * Drives BillCart through a scripted batch loader and a fixed clock. It checks how adds step
 * quantity by pack and stop at stock, how units are split over batches by earliest expiry or by a
 * pin, and how GST lines, totals, place of supply, problem messages and the request body come out.
 * Each test gets a fresh cart over a ScriptedLoader, whose answers can be paused so two adds
 * overlap and whose per-product call counts show when batches are loaded. The later tests load
 * saved bills, apply server corrections to loaded batches and refresh batches that are not yet
 * synced.
 */
#include "state/BillCart.h"

#include "support/AwaitTask.h"
#include "support/QtPrinters.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>

namespace {

const QString kShopGstin = QStringLiteral("27AAPFU0939F1ZV"); // Maharashtra
const QString kKarnatakaGstin = QStringLiteral("29AAGCB7383J1Z4");

// Gives midnight at the start of the day. The fixture clock is at noon, so a batch expiring on the
// clock's own day still sells and one from the day before does not.
QDateTime on(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Holds one batch's stock, expiry, MRP in paise, batch number and version. The defaults give a
// sellable batch at 4500 paise, and product() derives the batch number from the id when it is left
// empty.
struct BatchSpec {
    QString id;
    qint64 qty = 0;
    QDateTime expiry = on(2027, 1, 31);
    qint64 mrpPaise = 4500;
    QString batchNo = {};
    qint64 version = 1;
};

// Batches of one product; `unit` and `packSize` are the product's.
std::vector<SaleBatch> product(const QString& productId, const QString& name,
                               std::initializer_list<BatchSpec> specs,
                               const QString& unit = QStringLiteral("Tablets"), int packSize = 10,
                               std::optional<int> gstRateBp = std::nullopt, int discountBp = 0) {
    // Every batch gets HSN 3004 and the product's unit, pack size, rate and discount. An empty
    // batchNo becomes 'B-' plus the id, so id 'b1' gives 'B-b1'.
    std::vector<SaleBatch> out;
    for (const BatchSpec& s : specs) {
        out.push_back(SaleBatch{.id = s.id,
                                .productId = productId,
                                .name = name,
                                .unit = unit,
                                .packSize = packSize,
                                .batchNo = s.batchNo.isEmpty() ? QStringLiteral("B-") + s.id : s.batchNo,
                                .expiry = s.expiry,
                                .mrpPaise = s.mrpPaise,
                                .version = s.version,
                                .qty = s.qty,
                                .hsn = QStringLiteral("3004"),
                                .gstRateBp = gstRateBp,
                                .discountBp = discountBp});
    }
    return out;
}

// The batch loader of the tests: fixed answers per product, optionally after a pause so that two
// adds can overlap, counting its calls.
struct ScriptedLoader {
    // Holds the answers per product id. An id missing from the map yields an empty list, which the
    // cart reports as notFound (see the 'gone' case).
    QHash<QString, std::vector<SaleBatch>> stock;
    // Counts loader calls per product, so tests can show that a product stays loaded while it is
    // on the bill.
    QHash<QString, int> calls;
    bool pause = false;

    BillCart::BatchLoader loader() {
        // The lambda captures this, so the ScriptedLoader must outlive any cart that uses it. The
        // fixture declares m_stock before m_cart, so it is built first and destroyed last.
        return [this](QString productId) -> QCoro::Task<std::vector<SaleBatch>> {
            // The call is counted before the pause, so the count shows every call that reached the
            // loader, overlapping or not.
            ++calls[productId];
            if (pause)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return stock.value(productId);
        };
    }
};

// Builds a shop profile with the given state code and a default rate in basis points, 500 (5 %)
// unless given.
ShopProfile shopIn(std::optional<QString> stateCode, qint64 defaultRate = 500) {
    ShopProfile shop;
    shop.name = QStringLiteral("Sai Medicals");
    shop.stateCode = std::move(stateCode);
    shop.defaultGstRateBp = defaultRate;
    return shop;
}

Party account(const QString& id, const QString& name) {
    Party p;
    p.id = id;
    p.name = name;
    return p;
}

class BillCartTest : public ::testing::Test {
protected:
    // Runs the async add to completion and returns its outcome.
    AddOutcome add(const QString& productId) { return testsupport::awaitTask(m_cart.addProduct(productId)); }
    const CartItem* item(size_t i) const { return m_cart.items().at(i); }
    std::vector<qint64> qtys() const {
        std::vector<qint64> out;
        for (const CartItem* it : m_cart.items())
            out.push_back(it->qty);
        return out;
    }
    // Flattens the cart's lines into (batch id, units) pairs, in line order, for the allocation
    // tests to compare.
    std::vector<std::pair<QString, qint64>> takes() const {
        std::vector<std::pair<QString, qint64>> out;
        for (const CartLine& line : m_cart.lines())
            out.emplace_back(line.batch.id, line.units);
        return out;
    }

    // Every expiry check uses this fixed time.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ScriptedLoader m_stock;
    BillCart m_cart{m_stock.loader(), m_clock};
};

TEST_F(BillCartTest, AddingStepsByPackAndStopsAtWhatIsLeft) {
    struct Case {
        const char* what;
        QString unit;
        int packSize;
        qint64 sellable;
        std::vector<qint64> afterEachAdd;
    };
    // Each list gives the quantity after successive adds. A step is one pack, except for Pieces,
    // which step by one. A step that would pass the sellable count stops at it, and an add made at
    // that count steps a full pack past it: 25 sellable in strips of 10 gives 10, 20, 25, 35.
    const Case cases[] = {
        {"strips of 10, 25 sellable", "Tablets", 10, 25, {10, 20, 25, 35}},
        {"strips of 10, 7 sellable", "Tablets", 10, 7, {7, 17}},
        {"pieces are not counted in packs", "Pieces", 10, 25, {1, 2, 3}},
        {"a pack of one", "Tablets", 1, 25, {1, 2}},
        {"bottles of 100 ml", "ML", 100, 250, {100, 200, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLoader stock;
        stock.stock["p"] =
            product("p", "Paracetamol 500", {{.id = "b1", .qty = c.sellable}}, c.unit, c.packSize);
        BillCart cart(stock.loader(), m_clock);
        std::vector<qint64> seen;
        for (size_t i = 0; i < c.afterEachAdd.size(); ++i) {
            EXPECT_EQ(testsupport::awaitTask(cart.addProduct("p")), AddOutcome::added);
            seen.push_back(cart.items().at(0)->qty);
        }
        EXPECT_EQ(seen, c.afterEachAdd);
        EXPECT_EQ(cart.items().size(), 1u);
        EXPECT_EQ(stock.calls.value("p"), 1) << "a product on the bill is not loaded again";
    }
}

TEST_F(BillCartTest, AnAddBeyondTheStockIsBlockedByTheMessage) {
    // The fourth add takes the item to 35, past the stock. The cart keeps that quantity, and its
    // problem message states the sellable count in the product's unit.
    m_stock.stock["p"] = product("p", "Paracetamol 500", {{.id = "b1", .qty = 25}});
    for (int i = 0; i < 4; ++i)
        add("p");
    EXPECT_EQ(qtys(), std::vector<qint64>{35});
    EXPECT_EQ(m_cart.problem(), QStringLiteral("Only 25 Tablets of Paracetamol 500 can be sold."));
}

TEST_F(BillCartTest, AddOutcomesThatAddNothingLeaveTheCartAlone) {
    m_stock.stock["expired"] = product("expired", "Old", {{.id = "e1", .qty = 5, .expiry = on(2026, 3, 9)}});
    m_stock.stock["empty"] =
        product("empty", "Empty", {{.id = "z1", .qty = 0}, {.id = "z2", .qty = 0, .expiry = on(2020, 1, 1)}});
    // Each product gives its own outcome. Batches that are all empty give outOfStock even when one
    // of them is also expired. None of the three adds an item or emits changed, so the problem
    // stays the empty-cart one.
    const std::pair<QString, AddOutcome> cases[] = {
        {"expired", AddOutcome::onlyExpired},
        {"empty", AddOutcome::outOfStock},
        {"gone", AddOutcome::notFound},
    };
    QSignalSpy changed(&m_cart, &BillCart::changed);
    for (const auto& [productId, outcome] : cases) {
        SCOPED_TRACE(productId.toStdString());
        EXPECT_EQ(add(productId), outcome);
    }
    EXPECT_TRUE(m_cart.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_cart.problem(), QStringLiteral("Add at least one medicine."));
}

TEST_F(BillCartTest, ADoubleScanWhileLoadingMakesOneItemWithTwoSteps) {
    // Both adds start before the paused loader answers. They share one load, and the second add
    // steps the same item, so two strips of 10 make 20.
    m_stock.pause = true;
    m_stock.stock["p"] = product("p", "Paracetamol 500", {{.id = "b1", .qty = 100}});
    auto first = m_cart.addProduct("p");
    auto second = m_cart.addProduct("p");
    EXPECT_EQ(testsupport::awaitTask(std::move(first)), AddOutcome::added);
    EXPECT_EQ(testsupport::awaitTask(std::move(second)), AddOutcome::added);
    EXPECT_EQ(qtys(), std::vector<qint64>{20});
    EXPECT_EQ(m_stock.calls.value("p"), 1);
}

TEST_F(BillCartTest, ADoubleScanOfAProductThatCannotBeSoldTellsBoth) {
    // Both waiting adds get the same outOfStock answer, and nothing reaches the cart.
    m_stock.pause = true;
    m_stock.stock["p"] = product("p", "Paracetamol 500", {{.id = "b1", .qty = 0}});
    auto first = m_cart.addProduct("p");
    auto second = m_cart.addProduct("p");
    EXPECT_EQ(testsupport::awaitTask(std::move(first)), AddOutcome::outOfStock);
    EXPECT_EQ(testsupport::awaitTask(std::move(second)), AddOutcome::outOfStock);
    EXPECT_TRUE(m_cart.isEmpty());
}

TEST_F(BillCartTest, FirstExpiryFirstWithAPinAndUnsellableBatches) {
    // Today's expiry still sells; yesterday's does not; an empty batch is skipped.
    m_stock.stock["p"] = product("p", "Paracetamol 500",
                                 {{.id = "late", .qty = 10, .expiry = on(2026, 9, 30)},
                                  {.id = "today", .qty = 5, .expiry = on(2026, 3, 10)},
                                  {.id = "old", .qty = 50, .expiry = on(2026, 3, 9)},
                                  {.id = "none", .qty = 0, .expiry = on(2026, 4, 30)}},
                                 QStringLiteral("Pieces"), 1);
    add("p");
    // A Pieces product with a pack of 1 gives 1 on the add, and then 12 are asked for. Earliest
    // unexpired first takes 5 from 'today' and 7 from 'late'. 'old' is expired and 'none' is
    // empty, so 15 are available.
    m_cart.setQty(item(0), 12);
    const std::vector<std::pair<QString, qint64>> fefo{{"today", 5}, {"late", 7}};
    EXPECT_EQ(takes(), fefo);
    EXPECT_EQ(m_cart.available(item(0)), 15);

    struct Case {
        std::optional<QString> pin;
        std::vector<std::pair<QString, qint64>> takes;
    };
    // A pin on a sellable batch takes from that batch first and the rest by expiry. A pin on an
    // expired or empty batch, or no pin, falls back to the automatic order. No case is short,
    // since 12 ≤ 15.
    const Case cases[] = {
        {"late", {{"late", 10}, {"today", 2}}},
        {"old", fefo},  // expired: ignored
        {"none", fefo}, // empty: ignored
        {std::nullopt, fefo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin.value_or("automatic").toStdString());
        m_cart.pinBatch(item(0), c.pin);
        EXPECT_EQ(takes(), c.takes);
        EXPECT_EQ(m_cart.allocation(item(0)).shortfall, 0);
    }
    // batchesOf lists every loaded batch, earliest expiry first.
    QStringList order;
    for (const SaleBatch& b : m_cart.batchesOf(item(0)))
        order << b.id;
    EXPECT_EQ(order, QStringList({"old", "today", "none", "late"}));
}

TEST_F(BillCartTest, LinesAndTotalsMatchFiguresWorkedByHand) {
    // Strip of 10 at ₹45.00, GST 12 %, 10 % off, 25 tablets:
    //   gross 4500 × 25 / 10 = 11250; discount 1125; net 10125;
    //   CGST = SGST = R(10125 × 1200 / 22400) = 542; taxable 10125 − 1084 = 9041.
    // Bottle of 100 ml at ₹95.50, no own rate and no shop: 5 %, 100 ml:
    //   gross 9550; CGST = SGST = R(9550 × 500 / 21000) = 227; taxable 9096.
    // Nets 19675 → total ₹197.00, round-off +25.
    m_stock.stock["tab"] = product("tab", "Azithral", {{.id = "t1", .qty = 100}}, "Tablets", 10, 1200, 1000);
    m_stock.stock["syr"] =
        product("syr", "Cough syrup", {{.id = "s1", .qty = 500, .mrpPaise = 9550}}, "ML", 100);
    add("tab");
    add("syr");
    // The syrup's single add already gave one 100 ml pack. The tablets' add gave one strip and is
    // now set to 25.
    m_cart.setQty(item(0), 25);

    const std::vector<CartLine> lines = m_cart.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].item, item(0));
    EXPECT_EQ(lines[0].gstRateBp, 1200);
    EXPECT_EQ(lines[0].gst, (GstLine{.gross = 11250,
                                     .discount = 1125,
                                     .taxable = 9041,
                                     .cgst = 542,
                                     .sgst = 542,
                                     .igst = 0,
                                     .net = 10125}));
    EXPECT_EQ(lines[1].gstRateBp, 500);
    EXPECT_EQ(lines[1].gst, (GstLine{.gross = 9550,
                                     .discount = 0,
                                     .taxable = 9096,
                                     .cgst = 227,
                                     .sgst = 227,
                                     .igst = 0,
                                     .net = 9550}));
    // The totals sum the lines: gross 11250 + 9550 = 20800, CGST 542 + 227 = 769, taxable 9041 +
    // 9096 = 18137. The 19675 of net rounds to 19700, a round-off of 25.
    EXPECT_EQ(m_cart.totals(), (GstTotals{.gross = 20800,
                                          .discount = 1125,
                                          .taxable = 18137,
                                          .cgst = 769,
                                          .sgst = 769,
                                          .igst = 0,
                                          .roundOff = 25,
                                          .total = 19700}));
    // No amount received was entered, and received() reports the whole rounded total, so the
    // balance is 0.
    EXPECT_EQ(m_cart.received(), 19700);
    EXPECT_EQ(m_cart.balance(), 0);
}

TEST_F(BillCartTest, RateFallsBackToTheShopDefaultThenFivePercent) {
    struct Case {
        const char* what;
        std::optional<int> batchRate;
        std::optional<qint64> shopDefault;
        int expected;
    };
    // A batch's own rate is used as is, even 0. Only a missing rate falls back, first to the
    // shop's default and then to 500 when no shop profile is set.
    const Case cases[] = {
        {"the batch's own rate", 1200, 1800, 1200},
        {"the shop's default", std::nullopt, 1800, 1800},
        {"no shop profile", std::nullopt, std::nullopt, 500},
        {"a batch rate of 0 is a rate", 0, 1800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLoader stock;
        stock.stock["p"] = product("p", "Dolo", {{.id = "b1", .qty = 10}}, "Pieces", 1, c.batchRate);
        BillCart cart(stock.loader(), m_clock);
        if (c.shopDefault)
            cart.setShop(shopIn("27", *c.shopDefault));
        testsupport::awaitTask(cart.addProduct("p"));
        EXPECT_EQ(cart.lines().at(0).gstRateBp, c.expected);
    }
}

TEST_F(BillCartTest, PlaceOfSupplyAndInterState) {
    struct Case {
        const char* what;
        std::optional<QString> shopState;
        QString gstin;
        std::optional<QString> chosen;
        std::optional<QString> place;
        bool interState;
    };
    // The place comes from a valid customer GSTIN, after blanks are trimmed and letters are
    // upper-cased. A state chosen by hand overrides it, and an invalid GSTIN is ignored. A bill is
    // inter-state only when the shop's state is known and differs from the place.
    const Case cases[] = {
        {"customer GSTIN of another state", "27", kKarnatakaGstin, std::nullopt, "29", true},
        {"typed with blanks and lower case", "27", " 29aagcb7383j1z4 ", std::nullopt, "29", true},
        {"a state chosen by hand wins", "27", kKarnatakaGstin, "27", "27", false},
        {"no GSTIN: the shop's state", "27", "", std::nullopt, "27", false},
        {"an invalid GSTIN is not used", "27", "29AAGCB7383J1Z5", std::nullopt, "27", false},
        {"no shop state: never inter-state", std::nullopt, kKarnatakaGstin, std::nullopt, "29", false},
        {"nothing known", std::nullopt, "", std::nullopt, std::nullopt, false},
    };
    m_stock.stock["p"] =
        product("p", "Dolo", {{.id = "b1", .qty = 10, .mrpPaise = 11200}}, "Pieces", 1, 1200);
    add("p");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_cart.setShop(shopIn(c.shopState));
        m_cart.update([&](BillCartFields& f) {
            f.customerGstin = c.gstin;
            f.chosenStateCode = c.chosen;
        });
        EXPECT_EQ(m_cart.placeOfSupply(), c.place);
        EXPECT_EQ(m_cart.isInterState(), c.interState);
        // 11200 paise at 12 % inclusive gives taxable 11200 × 10000 / 11200 = 10000 and tax of
        // 1200. That tax is all IGST inter-state, or split 600 + 600 within the state.
        const GstLine gst = m_cart.lines().at(0).gst;
        if (c.interState) {
            EXPECT_EQ(gst, (GstLine{.gross = 11200,
                                    .discount = 0,
                                    .taxable = 10000,
                                    .cgst = 0,
                                    .sgst = 0,
                                    .igst = 1200,
                                    .net = 11200}));
        } else {
            EXPECT_EQ(gst, (GstLine{.gross = 11200,
                                    .discount = 0,
                                    .taxable = 10000,
                                    .cgst = 600,
                                    .sgst = 600,
                                    .igst = 0,
                                    .net = 11200}));
        }
    }
}

TEST_F(BillCartTest, ProblemsComeInOrder) {
    // Each step mends the problem before it and shows the next one. Bill total: ₹120.00.
    m_stock.stock["p"] = product("p", "Paracetamol 500", {{.id = "b1", .qty = 5, .mrpPaise = 12000}});
    EXPECT_EQ(m_cart.problem(), QStringLiteral("Add at least one medicine."));
    add("p");
    m_cart.setQty(item(0), 15);
    EXPECT_EQ(m_cart.problem(), QStringLiteral("Only 5 Tablets of Paracetamol 500 can be sold."));
    // Raises b1's available units to 100, which clears the stock problem. At qty 10, one strip of
    // 12000 paise, the bill total is then ₹120.00.
    m_cart.applyStock({StockShort{
        .batchId = "b1", .name = {}, .batchNo = {}, .requestedUnits = 15, .availableUnits = 100}});
    m_cart.setQty(item(0), 10);
    m_cart.update([](BillCartFields& f) {
        f.customerGstin = "29AAGCB7383J1Z5";
        f.customerPhone = "98765";
    });
    EXPECT_EQ(m_cart.problem(), QStringLiteral("The customer's GSTIN is not valid."));
    // Blanks and lower case are accepted in the GSTIN, so the phone set earlier becomes the next
    // problem.
    m_cart.update([](BillCartFields& f) { f.customerGstin = "29 aagcb7383j1z4"; });
    EXPECT_EQ(m_cart.problem(), QStringLiteral("The customer's phone number is not valid."));
    // All three phones pass, the empty one included. That leaves 12001 received against the 12000
    // total as the problem.
    for (const char* phone : {"+91 98765 43210", "(080) 2345-6789", ""}) {
        m_cart.update([&](BillCartFields& f) {
            f.customerPhone = phone;
            f.amountReceived = 12001;
        });
        EXPECT_EQ(m_cart.problem(), QStringLiteral("The amount received is more than the bill total."))
            << phone;
    }
    // A credit bill counts nothing as received and needs an account linked.
    m_cart.update([](BillCartFields& f) { f.paymentMode = PaymentMode::Credit; });
    EXPECT_EQ(m_cart.received(), 0);
    EXPECT_EQ(m_cart.problem(), QStringLiteral("Choose the customer's account for a credit bill."));
    // Cash with 0 received leaves ₹120.00 owed, which also needs an account. Linking one clears
    // every problem and leaves 12000 as the balance.
    m_cart.update([](BillCartFields& f) {
        f.paymentMode = PaymentMode::Cash;
        f.amountReceived = 0;
    });
    EXPECT_EQ(m_cart.problem(),
              QStringLiteral("Choose the customer's account for the ₹120.00 still to pay."));
    m_cart.setParty(account("c1", "Ravi Kumar"));
    EXPECT_EQ(m_cart.balance(), 12000);
    EXPECT_EQ(m_cart.problem(), std::nullopt);
}

TEST_F(BillCartTest, BodyOfAWalkInCashBill) {
    m_stock.stock["p"] =
        product("p", "Dolo", {{.id = "b1", .qty = 10, .mrpPaise = 3050, .version = 4}}, "Pieces", 1);
    add("p");
    m_cart.setQty(item(0), 3);
    const Json body = m_cart.requestBody("dev-1");
    const std::string expected =
        R"({"id":")" + m_cart.requestId().toStdString() +
        R"(","device_id":"dev-1","payment_mode":"cash","received_paise":9200,)"
        R"("party_id":null,"customer_name":null,"customer_phone":null,"customer_gstin":null,)"
        R"("customer_state_code":null,"customer_address":null,)"
        R"("lines":[{"batch_id":"b1","qty_units":3,"mrp_paise":3050,"batch_version":4,"discount_bp":0}]})";
    EXPECT_EQ(body.dump(), expected); // values and key order
    EXPECT_EQ(body, Json::parse(expected));
    EXPECT_EQ(QUuid(m_cart.requestId()).version(), QUuid::Random);
}

TEST_F(BillCartTest, BodyOfACreditBillForAnAccount) {
    m_stock.stock["p"] = product("p", "Dolo", {{.id = "b1", .qty = 10, .mrpPaise = 3000}}, "Pieces", 1);
    add("p");
    // The account's name is sent trimmed, and its phone, state and address fill the customer
    // fields.
    m_cart.setParty(Party{.id = "c1",
                          .type = PartyType::Customer,
                          .name = "  Ravi Kumar ",
                          .phone = "98450 12345",
                          .gstin = std::nullopt,
                          .stateCode = "29",
                          .address = "12 MG Road",
                          .openingBalancePaise = 0,
                          .notes = std::nullopt,
                          .balancePaise = 0});
    m_cart.update([](BillCartFields& f) {
        f.paymentMode = PaymentMode::Credit;
        f.amountReceived = 500; // ignored for credit
    });
    const Json body = m_cart.requestBody("dev-1");
    // For credit, received_paise is left out of the body altogether, even though 500 was entered.
    EXPECT_FALSE(body.contains("received_paise"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "device_id", "payment_mode", "party_id", "customer_name",
                                              "customer_phone", "customer_gstin", "customer_state_code",
                                              "customer_address", "lines"}));
    EXPECT_EQ(body["payment_mode"], "credit");
    EXPECT_EQ(body["party_id"], "c1");
    EXPECT_EQ(body["customer_name"], "Ravi Kumar");
    EXPECT_EQ(body["customer_phone"], "98450 12345");
    EXPECT_EQ(body["customer_gstin"], nullptr);
    EXPECT_EQ(body["customer_state_code"], "29");
    EXPECT_EQ(body["customer_address"], "12 MG Road");
}

TEST_F(BillCartTest, BodyOfAnItemSplitOverTwoBatches) {
    m_stock.stock["p"] =
        product("p", "Azithral",
                {{.id = "later", .qty = 30, .expiry = on(2027, 6, 30), .mrpPaise = 5000, .version = 2},
                 {.id = "first", .qty = 15, .expiry = on(2026, 8, 31), .mrpPaise = 4500, .version = 7}});
    // The 25 units are split earliest expiry first: 15 from 'first' and 10 from 'later'. Each line
    // carries its own batch's MRP and version and the item's 12.5 % discount. Pinning 'later',
    // which holds 30, puts all 25 on it.
    add("p");
    m_cart.setQty(item(0), 25);
    m_cart.setDiscount(item(0), 1250);
    const Json firstExpiryFirst = Json::parse(R"([
        {"batch_id":"first","qty_units":15,"mrp_paise":4500,"batch_version":7,"discount_bp":1250},
        {"batch_id":"later","qty_units":10,"mrp_paise":5000,"batch_version":2,"discount_bp":1250}])");
    EXPECT_EQ(m_cart.requestBody("d")["lines"], firstExpiryFirst);
    m_cart.pinBatch(item(0), QStringLiteral("later"));
    const Json pinned = Json::parse(R"([
        {"batch_id":"later","qty_units":25,"mrp_paise":5000,"batch_version":2,"discount_bp":1250}])");
    EXPECT_EQ(m_cart.requestBody("d")["lines"], pinned);
}

TEST_F(BillCartTest, DiscountIsClampedAndQuantityNeverBelowOne) {
    m_stock.stock["p"] = product("p", "Dolo", {{.id = "b1", .qty = 10}}, "Pieces", 1);
    add("p");
    // Discounts are held within 0 to 10000 basis points, and quantities are held at 1 or more.
    const std::pair<int, int> discounts[] = {{-5, 0}, {1250, 1250}, {10001, 10000}};
    for (const auto& [given, kept] : discounts) {
        m_cart.setDiscount(item(0), given);
        EXPECT_EQ(item(0)->discountBp, kept);
    }
    m_cart.setQty(item(0), 0);
    EXPECT_EQ(item(0)->qty, 1);
    m_cart.setQty(item(0), -3);
    EXPECT_EQ(item(0)->qty, 1);
}

TEST_F(BillCartTest, RequestIdSurvivesAttemptsAndResetRenewsIt) {
    m_stock.stock["p"] = product("p", "Dolo", {{.id = "b1", .qty = 10}}, "Pieces", 1);
    m_cart.setShop(shopIn("27"));
    add("p");
    const QString id = m_cart.requestId();
    // Corrections and field edits keep the request id. reset() gives a new id and empties the
    // items and fields, but keeps the shop profile.
    m_cart.applyStock({});
    m_cart.acceptPrices({});
    m_cart.dropBatches({});
    m_cart.update([](BillCartFields& f) { f.customerName = "Ravi"; });
    EXPECT_EQ(m_cart.requestId(), id);
    m_cart.reset();
    EXPECT_NE(m_cart.requestId(), id);
    EXPECT_TRUE(m_cart.isEmpty());
    EXPECT_EQ(m_cart.fields().customerName, QString());
    ASSERT_TRUE(m_cart.shop().has_value());
    EXPECT_EQ(m_cart.shop()->stateCode, QStringLiteral("27"));
}

TEST_F(BillCartTest, LinkingAndUnlinkingAnAccount) {
    Party withGstin = account("c1", "Bharat Stores");
    withGstin.gstin = kKarnatakaGstin;
    withGstin.stateCode = "29";
    Party withoutGstin = account("c2", "Ravi");
    withoutGstin.stateCode = "29";
    withoutGstin.phone = "9845012345";

    // Linking a party with a GSTIN copies the GSTIN and leaves the state to it. Linking one
    // without a GSTIN clears it and sets the chosen state from the party. Unlinking keeps the
    // name, phone and state already filled.
    m_cart.setParty(withGstin);
    EXPECT_EQ(m_cart.fields().customerGstin, kKarnatakaGstin);
    EXPECT_EQ(m_cart.fields().chosenStateCode, std::nullopt);
    m_cart.setParty(withoutGstin);
    EXPECT_EQ(m_cart.fields().customerGstin, QString());
    EXPECT_EQ(m_cart.fields().chosenStateCode, QStringLiteral("29"));
    m_cart.setParty(std::nullopt);
    EXPECT_FALSE(m_cart.party().has_value());
    EXPECT_EQ(m_cart.fields().customerName, QStringLiteral("Ravi"));
    EXPECT_EQ(m_cart.fields().customerPhone, QStringLiteral("9845012345"));
    EXPECT_EQ(m_cart.fields().chosenStateCode, QStringLiteral("29"));
}

// Builds a saved bill of 15 units of one product, 5 from b2 and then 10 from b1, each line at a 5
// % discount. The mode, total, amount received and received mode come from the caller.
Bill savedBill(PaymentMode mode, qint64 total, qint64 received,
               std::optional<PaymentMode> receivedMode = {}) {
    Bill bill;
    bill.id = "bill-1";
    bill.invoiceNo = "INV-7";
    bill.paymentMode = mode;
    bill.totalPaise = total;
    bill.receivedPaise = received;
    bill.receivedMode = receivedMode;
    const auto line = [](const QString& productId, const QString& batchId, qint64 qty) {
        BillItem item;
        item.productId = productId;
        item.batchId = batchId;
        item.name = "Azithral";
        item.unit = "Tablets";
        item.packSize = 10;
        item.qtyUnits = qty;
        item.discountBp = 500;
        return item;
    };
    bill.items = {line("p", "b2", 5), line("p", "b1", 10)};
    return bill;
}

TEST_F(BillCartTest, LoadingABillGivesItsOwnUnitsBack) {
    // The bill sold 5 from b2 and 10 from b1; b2 has 0 left now, b1 has 3.
    m_stock.stock["p"] = product("p", "Azithral",
                                 {{.id = "b1", .qty = 3, .expiry = on(2026, 6, 30), .mrpPaise = 100},
                                  {.id = "b2", .qty = 0, .expiry = on(2026, 9, 30), .mrpPaise = 100}});
    Bill bill = savedBill(PaymentMode::Upi, 150, 150);
    bill.partyId = "c9";
    bill.customerName = "Ravi";
    bill.customerStateCode = "29";
    QSignalSpy changed(&m_cart, &BillCart::changed);
    // The bill's own 15 units count as available again. b1's 3 plus the 10 sold from it and b2's 5
    // make 18. The first line's batch, b2, is pinned, so the split repeats as 5 from b2 and then
    // 10 from b1.
    testsupport::awaitTask(m_cart.loadBill(bill));
    EXPECT_EQ(changed.count(), 2); // reset, then the end

    ASSERT_EQ(m_cart.items().size(), 1u);
    EXPECT_EQ(item(0)->qty, 15);
    EXPECT_EQ(item(0)->discountBp, 500);
    EXPECT_EQ(item(0)->pinnedBatchId, QStringLiteral("b2"));
    EXPECT_EQ(m_cart.available(item(0)), 18);
    EXPECT_EQ(m_stock.calls.value("p"), 1);
    const std::vector<std::pair<QString, qint64>> split{{"b2", 5}, {"b1", 10}};
    EXPECT_EQ(takes(), split);
    ASSERT_TRUE(m_cart.editing().has_value());
    EXPECT_EQ(m_cart.editing()->id, QStringLiteral("bill-1"));
    ASSERT_TRUE(m_cart.party().has_value());
    EXPECT_EQ(m_cart.party()->id, QStringLiteral("c9"));
    EXPECT_EQ(m_cart.party()->name, QStringLiteral("Ravi"));
    EXPECT_EQ(m_cart.fields().chosenStateCode, QStringLiteral("29"));
    EXPECT_EQ(m_cart.fields().paymentMode, PaymentMode::Upi);
    // A UPI bill paid in full keeps no separate amount received.
    EXPECT_EQ(m_cart.fields().amountReceived, std::nullopt);
    EXPECT_EQ(m_cart.problem(), std::nullopt);
}

TEST_F(BillCartTest, LoadingABillKeepsWhatWasReceived) {
    m_stock.stock["p"] = product("p", "Azithral", {{.id = "b1", .qty = 100}, {.id = "b2", .qty = 100}});
    struct Case {
        const char* what;
        Bill bill;
        PaymentMode mode;
        std::optional<qint64> received;
    };
    // A part-paid credit bill loads in the mode of its payment, or cash when no mode was stored,
    // with the amount kept. An unpaid credit bill stays credit. A cash bill paid in full keeps no
    // amount, while part-paid and zero-received bills keep theirs.
    const Case cases[] = {
        {"credit, part paid by UPI", savedBill(PaymentMode::Credit, 15000, 5000, PaymentMode::Upi),
         PaymentMode::Upi, 5000},
        {"credit, part paid, no mode", savedBill(PaymentMode::Credit, 15000, 5000), PaymentMode::Cash, 5000},
        {"credit, nothing paid", savedBill(PaymentMode::Credit, 15000, 0), PaymentMode::Credit, std::nullopt},
        {"cash, paid in full", savedBill(PaymentMode::Cash, 15000, 15000), PaymentMode::Cash, std::nullopt},
        {"cash, part paid keeps its balance", savedBill(PaymentMode::Cash, 15000, 4000), PaymentMode::Cash,
         4000},
        {"card, nothing received", savedBill(PaymentMode::Card, 15000, 0), PaymentMode::Card, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::awaitTask(m_cart.loadBill(c.bill));
        EXPECT_EQ(m_cart.fields().paymentMode, c.mode);
        EXPECT_EQ(m_cart.fields().amountReceived, c.received);
    }
}

TEST_F(BillCartTest, ServerCorrectionsOfLoadedBatches) {
    m_stock.stock["p"] =
        product("p", "Azithral",
                {{.id = "b1", .qty = 10, .expiry = on(2026, 6, 30), .mrpPaise = 4500, .version = 3},
                 {.id = "b2", .qty = 20, .expiry = on(2026, 9, 30), .mrpPaise = 4500, .version = 3}});
    add("p");
    m_cart.setQty(item(0), 25);
    m_cart.pinBatch(item(0), QStringLiteral("b2"));

    // The server's corrections reach the loaded batches. b2's stock drops to 12, so the pinned 25
    // take 12 + 10 and leave 3 short. b1's MRP and version are replaced.
    m_cart.applyStock(
        {StockShort{.batchId = "b2", .name = {}, .batchNo = {}, .requestedUnits = 20, .availableUnits = 12}});
    m_cart.acceptPrices({StalePrice{.batchId = "b1",
                                    .name = {},
                                    .batchNo = {},
                                    .sentMrpPaise = 4500,
                                    .mrpPaise = 4800,
                                    .batchVersion = 9,
                                    .priceChanged = true}});
    std::vector<SaleBatch> batches = m_cart.batchesOf(item(0));
    EXPECT_EQ(batches[0].mrpPaise, 4800);
    EXPECT_EQ(batches[0].version, 9);
    EXPECT_EQ(batches[1].qty, 12);
    EXPECT_EQ(m_cart.allocation(item(0)).shortfall, 3);

    QSignalSpy changed(&m_cart, &BillCart::changed);
    // Dropping the pinned batch unpins the item and emits one change. Dropping the last batch
    // keeps the item but leaves it no lines, and the stock problem then reads 0.
    m_cart.dropBatches({"b2"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(item(0)->pinnedBatchId, std::nullopt);
    EXPECT_EQ(m_cart.batchesOf(item(0)).size(), 1u);
    m_cart.dropBatches({"b1"});
    ASSERT_EQ(m_cart.items().size(), 1u);
    EXPECT_TRUE(m_cart.lines().empty());
    EXPECT_EQ(m_cart.problem(), QStringLiteral("Only 0 Tablets of Azithral can be sold."));
}

TEST_F(BillCartTest, RefreshingUnsyncedBatchesKeepsTheirOrder) {
    m_stock.stock["p"] = product("p", "Azithral",
                                 {{.id = "synced", .qty = 10, .expiry = on(2026, 6, 30), .version = 3},
                                  {.id = "new", .qty = 10, .expiry = on(2026, 9, 30), .version = 0}});
    m_stock.stock["q"] = product("q", "Dolo", {{.id = "q1", .qty = 10, .version = 2}}, "Pieces", 1);
    add("p");
    add("q");
    m_cart.setQty(item(0), 15);
    EXPECT_TRUE(m_cart.hasUnsyncedBatches());

    // After a sync: "new" is on the server, "synced" changed locally, and a batch appeared.
    m_stock.stock["p"] = product("p", "Azithral",
                                 {{.id = "extra", .qty = 99, .expiry = on(2026, 4, 30), .version = 1},
                                  {.id = "synced", .qty = 1, .expiry = on(2026, 6, 30), .version = 4},
                                  {.id = "new", .qty = 8, .expiry = on(2026, 9, 30), .version = 1}});
    // Only products holding a version-0 batch are reloaded. The reloaded list is matched to the
    // batches already loaded. 'extra', which was not loaded before, is not added. 'synced' keeps
    // its loaded stock and place. 'new' takes the server's version and stock.
    testsupport::awaitTask(m_cart.refreshUnsynced());
    EXPECT_EQ(m_stock.calls.value("p"), 2);
    EXPECT_EQ(m_stock.calls.value("q"), 1) << "a product without unsynced batches is not reloaded";
    const std::vector<SaleBatch> batches = m_cart.batchesOf(item(0));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].id, QStringLiteral("synced"));
    EXPECT_EQ(batches[0].qty, 10);
    EXPECT_EQ(batches[1].id, QStringLiteral("new"));
    EXPECT_EQ(batches[1].version, 1);
    EXPECT_EQ(batches[1].qty, 8);
    EXPECT_FALSE(m_cart.hasUnsyncedBatches());
}

TEST_F(BillCartTest, RemovingAnItemKeepsTheOthersByIdentity) {
    m_stock.stock["p"] = product("p", "Azithral", {{.id = "b1", .qty = 100}});
    m_stock.stock["q"] = product("q", "Dolo", {{.id = "q1", .qty = 10}}, "Pieces", 1);
    add("p");
    add("q");
    const CartItem* dolo = item(1);
    // The other items keep their addresses after a removal, and the lines point at the same item.
    m_cart.remove(item(0));
    ASSERT_EQ(m_cart.items().size(), 1u);
    EXPECT_EQ(item(0), dolo);
    EXPECT_EQ(m_cart.lines().at(0).item, dolo);
    // The removed product's batches went with it: adding it again loads them again.
    add("p");
    EXPECT_EQ(m_stock.calls.value("p"), 2);
}

} // namespace
