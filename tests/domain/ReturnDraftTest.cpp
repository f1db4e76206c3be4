/*
 * Checks ReturnDraft, which turns a saved bill or purchase into return lines, holds the quantity
 * chosen on each, estimates GST and builds the request body. The helpers build Bill and Purchase
 * through their own fromJson with one fixed clock. Each test drafts with forBill or forPurchase,
 * chooses quantities with setQty or all, then reads lines, totals or the body.
 */
#include "domain/ReturnDraft.h"
#include "core/Clock.h"
#include "data/models/Bill.h"
#include "data/models/Purchase.h"

#include <gtest/gtest.h>

namespace {

const FixedClock kClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));

// Amounts are in paise and rates in basis points (1200 is 12 %). Line number and batch "B<id>"
// derive from the id. unit is Json so a row can pass null.
Json billItem(qint64 id, const char* name, Json unit, qint64 packSize, qint64 qtyUnits, qint64 returned,
              qint64 mrpPaise, qint64 discountBp = 0, qint64 gstRateBp = 1200) {
    return Json{{"id", id},
                {"line_no", id},
                {"name", name},
                {"unit", unit},
                {"pack_size", packSize},
                {"batch_no", "B" + std::to_string(id)},
                {"qty_units", qtyUnits},
                {"mrp_paise", mrpPaise},
                {"discount_bp", discountBp},
                {"gst_rate_bp", gstRateBp},
                {"returned_qty", returned}};
}

// The id encodes the item count, which is where "bill-2" in the body test comes from.
Bill billOf(Json items, bool interState = false) {
    const Json json{{"id", "bill-" + std::to_string(items.size())},
                    {"invoice_no", "INV/1"},
                    {"is_inter_state", interState},
                    {"payment_mode", "cash"},
                    {"items", std::move(items)}};
    return *Bill::fromJson(json, kClock);
}

// Every purchase row has 10 units per pack and a null batch number. free_qty is kept apart from
// the paid qty.
Json purchaseItem(qint64 id, qint64 qty, qint64 free, qint64 returned, qint64 ratePaise,
                  qint64 discountBp = 0, qint64 gstRateBp = 1200) {
    return Json{{"id", id},
                {"name", "Item " + std::to_string(id)},
                {"batch_no", nullptr},
                {"qty", qty},
                {"free_qty", free},
                {"units_per_pack", 10},
                {"rate_paise", ratePaise},
                {"discount_bp", discountBp},
                {"gst_rate_bp", gstRateBp},
                {"returned_qty", returned}};
}

Purchase purchaseOf(Json items, bool interState = false) {
    const Json json{{"id", "purchase-" + std::to_string(items.size())},
                    {"supplier_name", "Kumar Pharma"},
                    {"supplier_invoice_no", "KPD/1"},
                    {"is_inter_state", interState},
                    {"items", std::move(items)}};
    return *Purchase::fromJson(json, kClock);
}

} // namespace

// maxQty is the quantity sold less what was already returned (20 - 5 = 15, 3 - 1 = 2), and item 2,
// fully returned, gets no line. pricePack follows PackSize for the item's own unit: 10 for Tablets
// in tens, and 1 for Bottles or a null unit. A fresh draft chooses nothing, so its totals are
// zero.
TEST(ReturnDraftTest, BillLinesKeepWhatIsLeftAndPriceByTheItemsOwnUnit) {
    const Bill bill = billOf(Json::array({billItem(1, "Dolo 650", "Tablets", 10, 20, 5, 3000),
                                          billItem(2, "Gone", "Tablets", 10, 10, 10, 3000),
                                          billItem(3, "Loose", nullptr, 10, 4, 0, 500),
                                          billItem(4, "Syrup", "Bottles", 1, 3, 1, 9000)}));
    const ReturnDraft draft = ReturnDraft::forBill(bill);
    EXPECT_TRUE(draft.isSale());
    EXPECT_EQ(draft.docId(), bill.id);
    ASSERT_EQ(draft.lines().size(), 3);
    const struct {
        qint64 itemId;
        qint64 maxQty;
        int pricePack;
    } expected[] = {{1, 15, 10}, {3, 4, 1}, {4, 2, 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ReturnLine& line = draft.lines().at(i);
        EXPECT_EQ(line.itemId, expected[i].itemId);
        EXPECT_EQ(line.maxQty, expected[i].maxQty);
        EXPECT_EQ(line.pricePack, expected[i].pricePack);
        EXPECT_EQ(line.qty, 0);
    }
    EXPECT_EQ(draft.lines().at(0).batchNo, std::optional<QString>(QStringLiteral("B1")));
    EXPECT_TRUE(draft.isEmpty());
    EXPECT_EQ(draft.totals(), GstTotals{});
}

// Returnable is paid quantity less returns: item 8 has 10 - 3 = 7, with its 2 free excluded. Item
// 7 is fully returned and item 9 was all free, so neither gets a line. Purchase lines price per
// unit despite 10 units per pack.
TEST(ReturnDraftTest, PurchaseLinesNeverReturnFreeGoods) {
    const Purchase purchase = purchaseOf(Json::array(
        {purchaseItem(7, 10, 2, 10, 4550), purchaseItem(8, 10, 2, 3, 4550), purchaseItem(9, 0, 5, 0, 100)}));
    const ReturnDraft draft = ReturnDraft::forPurchase(purchase);
    EXPECT_FALSE(draft.isSale());
    ASSERT_EQ(draft.lines().size(), 1);
    EXPECT_EQ(draft.lines().at(0).itemId, 8);
    EXPECT_EQ(draft.lines().at(0).maxQty, 7);
    EXPECT_EQ(draft.lines().at(0).pricePack, 1);
    EXPECT_EQ(draft.lines().at(0).batchNo, std::nullopt);
}

// The line allows 6 - 1 = 5. setQty clamps into 0..5 and returns what it kept, and an index with
// no line returns 0. all() raises each line to its maximum.
TEST(ReturnDraftTest, QuantitiesStayWithinWhatIsLeft) {
    ReturnDraft draft = ReturnDraft::forPurchase(purchaseOf(Json::array({purchaseItem(1, 6, 0, 1, 100)})));
    const struct {
        qint64 asked;
        qint64 kept;
    } cases[] = {{-1, 0}, {3, 3}, {5, 5}, {10, 5}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(draft.setQty(0, c.asked), c.kept);
        EXPECT_EQ(draft.lines().at(0).qty, c.kept);
        EXPECT_EQ(draft.isEmpty(), c.kept == 0);
    }
    EXPECT_EQ(draft.setQty(4, 2), 0);
    draft.all();
    EXPECT_EQ(draft.lines().at(0).qty, 5);
    EXPECT_EQ(draft.chosen().size(), 1);
}

// Worked by hand: every division rounds half away from zero.
TEST(ReturnDraftTest, EstimatesFollowTheGstRules) {
    // A sale's MRP already includes tax, so both halves come out of the net: 3334 - 2 × 179 = 2976
    // taxable. A purchase rate excludes tax, so tax is added as one inter-state amount: 12967 +
    // 1556 = 14523. The totals round to whole rupees and report the difference, so 3334 becomes
    // 3300 (-34) and 14523 becomes 14500 (-23).
    const struct {
        const char* name;
        ReturnDraft draft;
        qint64 qty;
        GstLine line;
        GstTotals totals;
    } cases[] = {
        // ₹100.00 a strip of 10, 5 tablets, 12 %: 5000 × 1200 / 22400 = 267.9 each half.
        {"sale, no discount",
         ReturnDraft::forBill(billOf(Json::array({billItem(1, "A", "Tablets", 10, 10, 0, 10000)}))), 5,
         GstLine{5000, 0, 4464, 268, 268, 0, 5000}, GstTotals{5000, 0, 4464, 268, 268, 0, 0, 5000}},
        // 12345 × 3 / 10 = 3703.5 → 3704; 10 % off → 370; net 3334; 3334 × 1200 / 22400 = 178.6 → 179.
        {"sale, discounted",
         ReturnDraft::forBill(billOf(Json::array({billItem(1, "A", "Tablets", 10, 10, 0, 12345, 1000)}))), 3,
         GstLine{3704, 370, 2976, 179, 179, 0, 3334}, GstTotals{3704, 370, 2976, 179, 179, 0, -34, 3300}},
        // 3 × 4550 = 13650; 5 % → 682.5 → 683; 12967 × 12 % = 1556.04 → 1556.
        {"purchase, inter-state",
         ReturnDraft::forPurchase(purchaseOf(Json::array({purchaseItem(1, 5, 0, 0, 4550, 500)}), true)), 3,
         GstLine{13650, 683, 12967, 0, 0, 1556, 14523}, GstTotals{13650, 683, 12967, 0, 0, 1556, -23, 14500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because cases is const and setQty changes the draft.
        ReturnDraft draft = c.draft;
        draft.setQty(0, c.qty);
        EXPECT_EQ(draft.gstOf(draft.lines().at(0)), c.line);
        EXPECT_EQ(draft.totals(), c.totals);
    }
}

// Keys must appear in exactly this order, and the parse round trip must keep that order. The
// reason is trimmed and dropped when blank, and a nullopt refund mode is dropped. Only lines with
// a quantity are sent, so item 11 is absent. Sale lines use bill_item_id and qty_units, and
// purchase lines use purchase_item_id and qty.
TEST(ReturnDraftTest, BodiesCarryTheirKeysInOrder) {
    const QString id = QString::number(42) + QStringLiteral("-return");
    const QString device = QStringLiteral("device-") + QString::number(7);
    ReturnDraft sale = ReturnDraft::forBill(billOf(Json::array(
        {billItem(11, "A", "Tablets", 10, 10, 0, 100), billItem(12, "B", "Tablets", 10, 10, 0, 100)})));
    sale.setQty(1, 4);
    const QString cash = QStringLiteral("cash");
    EXPECT_EQ(Json::parse(sale.body(device, id, QStringLiteral("  Wrong strength "), cash).dump()).dump(),
              R"({"id":"42-return","device_id":"device-7","bill_id":"bill-2","refund_mode":"cash",)"
              R"("reason":"Wrong strength","lines":[{"bill_item_id":12,"qty_units":4}]})");
    EXPECT_EQ(
        sale.body(device, id, QStringLiteral("   "), std::nullopt).dump(),
        R"({"id":"42-return","device_id":"device-7","bill_id":"bill-2","lines":[{"bill_item_id":12,"qty_units":4}]})");

    ReturnDraft back = ReturnDraft::forPurchase(purchaseOf(Json::array({purchaseItem(5, 4, 0, 0, 100)})));
    back.all();
    // A return to the supplier never names a refund mode.
    EXPECT_EQ(
        back.body(device, id, QString(), cash).dump(),
        R"({"id":"42-return","device_id":"device-7","purchase_id":"purchase-1","lines":[{"purchase_item_id":5,"qty":4}]})");
}
