/*
 * Checks how a bill is read from JSON, including its items, seller details, tax rows and return
 * rows, along with the bill list page and the shop profile, and checks the text and flags derived
 * from them. A fixture pins the Kolkata time zone and a FixedClock, and its bill() helper parses
 * one literal, records a failure if it is rejected, and still hands back a Bill so later
 * assertions run. The tests follow the data from raw JSON through defaults and coercions to the
 * payment label, status line, balance lines and return and edit permissions. ShopProfile is also
 * written back to JSON to pin its output shape.
 */
#include "data/models/Bill.h"
#include "data/models/BillPage.h"
#include "data/models/ShopProfile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

class BillModelsTest : public ::testing::Test {
protected:
    // On a failed parse this returns Bill{}, so a rejected literal shows up as one EXPECT failure
    // naming the text rather than aborting on value(). Tests that expect rejection call
    // Bill::fromJson directly instead.
    [[nodiscard]] Bill bill(const char* text) const {
        const auto read = Bill::fromJson(Json::parse(text), m_clock);
        EXPECT_TRUE(read.has_value()) << text;
        return read.value_or(Bill{});
    }

    // Declared before m_clock so the zone is in force when the clock's instant is built; UTC
    // timestamps then shift by +05:30.
    testsupport::ScopedTimeZone m_zone{"Asia/Kolkata"};
    FixedClock m_clock{testsupport::localDateTime(2025, 6, 10, 9, 30)};
};

} // namespace

// A missing status becomes "final" and a missing mode becomes Cash. With no items, canReturn() is
// false, while canEdit() is still true.
TEST_F(BillModelsTest, EmptyBillTakesDefaults) {
    const Bill b = bill("{}");
    EXPECT_EQ(b.id, QString());
    EXPECT_EQ(b.invoiceNo, QString());
    EXPECT_EQ(b.billDate, m_clock.now());
    EXPECT_EQ(b.createdAt, std::nullopt);
    EXPECT_EQ(b.status, "final");
    EXPECT_EQ(b.paymentMode, PaymentMode::Cash);
    EXPECT_EQ(b.partyId, std::nullopt);
    EXPECT_EQ(b.customerName, std::nullopt);
    EXPECT_FALSE(b.isInterState);
    EXPECT_EQ(b.seller.name, QString());
    EXPECT_EQ(b.seller.gstin, std::nullopt);
    EXPECT_EQ(b.totalPaise, 0);
    EXPECT_TRUE(b.items.isEmpty());
    EXPECT_TRUE(b.taxSummary.isEmpty());
    EXPECT_TRUE(b.returns.isEmpty());
    EXPECT_EQ(b.paidPaise, 0);
    EXPECT_EQ(b.balancePaise, 0);
    EXPECT_EQ(b.receivedPaise, 0);
    EXPECT_EQ(b.receivedMode, std::nullopt);
    EXPECT_EQ(b.editedAt, std::nullopt);
    EXPECT_EQ(b.placeOfSupplyLabel(), std::nullopt);
    EXPECT_FALSE(b.canReturn());
    EXPECT_TRUE(b.canEdit());
}

TEST_F(BillModelsTest, FullBillReadsEveryField) {
    const Bill b = bill(R"({
        "id":"b1","invoice_no":"INV-0042","bill_date":"2025-06-01","created_at":"2025-06-01T04:30:00Z",
        "status":"final","payment_mode":"credit","party_id":"p1","customer_name":"Ravi","customer_phone":"98450",
        "customer_gstin":"29ABCDE1234F1Z5","customer_state_code":"29","customer_address":"MG Road",
        "place_of_supply":"29","is_inter_state":false,
        "seller":{"name":"City Pharmacy","legal_name":"City Pharma LLP","address":"1 Main St","phone":"080",
                  "gstin":"29AAAAA0000A1Z5","state_code":"29","drug_license_no":"DL-1","email":"a@b.in",
                  "pharmacist_name":"Asha","pharmacist_reg_no":"R-7","pharmacist_reg_date":"2020-03-05",
                  "pharmacist_qualification":"B.Pharm","fssai_no":"F-1"},
        "subtotal_paise":12000,"discount_paise":200,"taxable_paise":10536,"cgst_paise":632,"sgst_paise":632,
        "igst_paise":0,"round_off_paise":0,"total_paise":11800,
        "cancelled_at":null,"cancel_reason":null,
        "items":[{"id":7,"line_no":1,"product_id":"pr1","batch_id":"ba1","name":"Dolo 650","hsn":"3004",
                  "unit":"Tablets","pack_size":15,"batch_no":"B1","expiry_date":"2027-01-31","qty_units":30,
                  "mrp_paise":3000,"rate_paise":2900,"discount_bp":100,"gst_rate_bp":1200,"taxable_paise":5000,
                  "total_paise":5900,"returned_qty":5,"discount_paise":60,"cgst_paise":300,"sgst_paise":300,
                  "igst_paise":0}],
        "tax_summary":[{"gst_rate_bp":1200,"taxable_paise":10536,"cgst_paise":632,"sgst_paise":632,"igst_paise":0}],
        "returns":[{"id":"r1","note_no":"CN-1","return_date":"2025-06-05","total_paise":1180}],
        "paid_paise":5000,"balance_paise":6800,"received_paise":5000,"received_mode":"upi",
        "edited_at":"2025-06-02T10:00:00+05:30"
    })");
    EXPECT_EQ(b.id, "b1");
    EXPECT_EQ(b.invoiceNo, "INV-0042");
    EXPECT_EQ(b.billDate, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    // created_at 04:30 UTC plus +05:30 becomes 10:00 local, and the time of day is kept rather
    // than cut to midnight.
    EXPECT_EQ(b.createdAt, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    EXPECT_EQ(b.paymentMode, PaymentMode::Credit);
    EXPECT_EQ(b.partyId, "p1");
    EXPECT_EQ(b.customerName, "Ravi");
    EXPECT_EQ(b.customerPhone, "98450");
    EXPECT_EQ(b.customerGstin, "29ABCDE1234F1Z5");
    EXPECT_EQ(b.customerStateCode, "29");
    EXPECT_EQ(b.customerAddress, "MG Road");
    EXPECT_EQ(b.placeOfSupply, "29");
    EXPECT_EQ(b.placeOfSupplyLabel(), "29 - Karnataka");
    EXPECT_EQ(b.seller.name, "City Pharmacy");
    EXPECT_EQ(b.seller.legalName, "City Pharma LLP");
    EXPECT_EQ(b.seller.address, "1 Main St");
    EXPECT_EQ(b.seller.phone, "080");
    EXPECT_EQ(b.seller.gstin, "29AAAAA0000A1Z5");
    EXPECT_EQ(b.seller.stateCode, "29");
    EXPECT_EQ(b.seller.drugLicenseNo, "DL-1");
    EXPECT_EQ(b.seller.email, "a@b.in");
    EXPECT_EQ(b.seller.pharmacistName, "Asha");
    EXPECT_EQ(b.seller.pharmacistRegNo, "R-7");
    EXPECT_EQ(b.seller.pharmacistRegDate, QDateTime(QDate(2020, 3, 5), QTime(0, 0)));
    EXPECT_EQ(b.seller.pharmacistQualification, "B.Pharm");
    EXPECT_EQ(b.seller.fssaiNo, "F-1");
    EXPECT_EQ(b.subtotalPaise, 12000);
    EXPECT_EQ(b.discountPaise, 200);
    EXPECT_EQ(b.taxablePaise, 10536);
    EXPECT_EQ(b.cgstPaise, 632);
    EXPECT_EQ(b.sgstPaise, 632);
    EXPECT_EQ(b.totalPaise, 11800);
    EXPECT_EQ(b.cancelledAt, std::nullopt);
    EXPECT_EQ(b.cancelReason, std::nullopt);
    ASSERT_EQ(b.items.size(), 1);
    const BillItem& item = b.items.first();
    EXPECT_EQ(item.id, 7);
    EXPECT_EQ(item.lineNo, 1);
    EXPECT_EQ(item.productId, "pr1");
    EXPECT_EQ(item.batchId, "ba1");
    EXPECT_EQ(item.name, "Dolo 650");
    EXPECT_EQ(item.hsn, "3004");
    EXPECT_EQ(item.unit, "Tablets");
    EXPECT_EQ(item.packSize, 15);
    EXPECT_EQ(item.batchNo, "B1");
    EXPECT_EQ(item.expiryDate, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    EXPECT_EQ(item.qtyUnits, 30);
    EXPECT_EQ(item.mrpPaise, 3000);
    EXPECT_EQ(item.ratePaise, 2900);
    EXPECT_EQ(item.discountBp, 100);
    EXPECT_EQ(item.gstRateBp, 1200);
    EXPECT_EQ(item.taxablePaise, 5000);
    EXPECT_EQ(item.totalPaise, 5900);
    EXPECT_EQ(item.returnedQty, 5);
    ASSERT_EQ(b.taxSummary.size(), 1);
    EXPECT_EQ(b.taxSummary.first().gstRateBp, 1200);
    EXPECT_EQ(b.taxSummary.first().taxablePaise, 10536);
    EXPECT_EQ(b.taxSummary.first().cgstPaise, 632);
    EXPECT_EQ(b.taxSummary.first().sgstPaise, 632);
    EXPECT_EQ(b.taxSummary.first().igstPaise, 0);
    ASSERT_EQ(b.returns.size(), 1);
    EXPECT_EQ(b.returns.first().id, "r1");
    EXPECT_EQ(b.returns.first().noteNo, "CN-1");
    EXPECT_EQ(b.returns.first().returnDate, QDateTime(QDate(2025, 6, 5), QTime(0, 0)));
    EXPECT_EQ(b.returns.first().totalPaise, 1180);
    EXPECT_EQ(b.paidPaise, 5000);
    EXPECT_EQ(b.balancePaise, 6800);
    EXPECT_EQ(b.receivedPaise, 5000);
    EXPECT_EQ(b.receivedMode, PaymentMode(PaymentMode::Upi));
    // edited_at already carries +05:30, so its 10:00 is unchanged in the fixture's zone.
    EXPECT_EQ(b.editedAt, QDateTime(QDate(2025, 6, 2), QTime(10, 0)));
    // A credit bill with paid 5000 and balance 6800, both above zero, is "Part paid". The status
    // adds the due amount, formatting 6800 paise as ₹68.00 after a middle dot.
    EXPECT_EQ(b.paymentLabel(), "Part paid");
    EXPECT_EQ(b.paymentStatus(), "Part paid · ₹68.00 due");
    // Returns are allowed because only 5 of 30 units have come back. Editing is refused because
    // the bill already has a return (see BalanceLinesReturnAndEdit).
    EXPECT_TRUE(b.canReturn());
    EXPECT_FALSE(b.canEdit());
}

// When paid, balance and received are absent or null, the reader derives them from mode and
// status. A non-credit mode counts the whole total as paid and received (11800, 0, 11800), credit
// leaves it all as balance (0, 11800, 0), and a cancelled credit bill owes nothing. When all three
// are given they are used as they stand, even though 100 + 0 falls short of the 11800 total.
TEST_F(BillModelsTest, MissingPaymentFiguresFollowModeAndStatus) {
    struct Case {
        const char* json;
        qint64 paid, balance, received;
    };
    const Case cases[] = {
        {R"({"payment_mode":"cash","total_paise":11800})", 11800, 0, 11800},
        {R"({"payment_mode":"credit","total_paise":11800})", 0, 11800, 0},
        {R"({"payment_mode":"credit","status":"cancelled","total_paise":11800})", 0, 0, 0},
        {R"({"payment_mode":"upi","total_paise":11800,"paid_paise":null})", 11800, 0, 11800},
        {R"({"payment_mode":"credit","total_paise":11800,"paid_paise":100,"balance_paise":0,"received_paise":7})",
         100, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Bill b = bill(c.json);
        EXPECT_EQ(b.paidPaise, c.paid);
        EXPECT_EQ(b.balancePaise, c.balance);
        EXPECT_EQ(b.receivedPaise, c.received);
    }
}

// payment_mode must be an exact lowercase PaymentMode name; "cheque", an absent key, null and
// "Credit" all give Cash.
TEST_F(BillModelsTest, LenientValues) {
    for (const char* mode : {R"({"payment_mode":"cheque"})", R"({})", R"({"payment_mode":null})",
                             R"({"payment_mode":"Credit"})"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(bill(mode).paymentMode, PaymentMode::Cash);
    }
    // received_mode stays optional: null gives nullopt, and a known name gives that mode.
    EXPECT_EQ(bill(R"({"received_mode":null})").receivedMode, std::nullopt);
    EXPECT_EQ(bill(R"({"received_mode":"card"})").receivedMode, PaymentMode(PaymentMode::Card));
    // A numeric id becomes text. Required text such as invoiceNo keeps an empty string instead of
    // turning it into nullopt.
    EXPECT_EQ(bill(R"({"id":17,"invoice_no":""})").id, "17");
    EXPECT_EQ(bill(R"({"id":17,"invoice_no":""})").invoiceNo, QString());
    EXPECT_EQ(bill(R"({"invoice_no":42.5})").invoiceNo, "42.5");
    // Only a real JSON true sets isInterState; 1 and "true" read as false.
    EXPECT_FALSE(bill(R"({"is_inter_state":1})").isInterState);
    EXPECT_FALSE(bill(R"({"is_inter_state":"true"})").isInterState);
    EXPECT_TRUE(bill(R"({"is_inter_state":true})").isInterState);
    // 18:30 UTC plus 05:30 lands exactly on local midnight of the following day.
    EXPECT_EQ(bill(R"({"bill_date":"2024-05-01T18:30:00Z"})").billDate,
              QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
    // An unreadable bill_date falls back to now() instead of failing the bill.
    EXPECT_EQ(bill(R"({"bill_date":"someday"})").billDate, m_clock.now());
    // Fractional paise are truncated toward zero: 11800.99 gives 11800, and -40.7 gives -40, not
    // -41.
    EXPECT_EQ(bill(R"({"total_paise":11800.99})").totalPaise, 11800);
    EXPECT_EQ(bill(R"({"round_off_paise":-40.7})").roundOffPaise, -40);

    // Pairs a raw item with the packSize it must produce.
    struct PackCase {
        const char* json;
        qint64 packSize;
    };
    // A pack size below 1 (missing, 0 or -3) becomes 1, 2.9 is truncated to 2, and 10 is kept. A
    // missing returned_qty reads as 0.
    for (const PackCase& c :
         {PackCase{"{}", 1}, PackCase{R"({"pack_size":0})", 1}, PackCase{R"({"pack_size":-3})", 1},
          PackCase{R"({"pack_size":2.9})", 2}, PackCase{R"({"pack_size":10})", 10}}) {
        SCOPED_TRACE(c.json);
        const auto item = BillItem::fromJson(Json::parse(c.json));
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->packSize, c.packSize);
        EXPECT_EQ(item->returnedQty, 0);
    }
}

// Any field of the wrong JSON kind, a non-object item, tax row or return, or a non-object top
// level rejects the bill. Unlike Purchase, which skips a bare number in items, a bill fails on
// one.
TEST_F(BillModelsTest, WrongJsonTypeFailsTheParse) {
    const char* cases[] = {
        R"({"total_paise":"11800"})",
        R"({"items":[3]})",
        R"({"items":[{"qty_units":"3"}]})",
        R"({"items":[{"cgst_paise":"3"}]})",
        R"({"items":{}})",
        R"({"tax_summary":[null]})",
        R"({"returns":[{"total_paise":false}]})",
        R"({"seller":"City"})",
        R"({"seller":{"name":["City"]}})",
        R"({"customer_name":{"first":"Ravi"}})",
        R"({"paid_paise":"0"})",
        R"(["not an object"])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Bill::fromJson(Json::parse(text), m_clock).has_value());
    }
    // BillPage, BillSummary and ShopProfile apply the same rule, and one bad row in data fails the
    // whole page.
    EXPECT_FALSE(BillPage::fromJson(Json::parse(R"({"data":[{"id":"a"},5]})"), m_clock).has_value());
    EXPECT_FALSE(BillPage::fromJson(Json::parse(R"({"meta":{"total":"9"}})"), m_clock).has_value());
    EXPECT_FALSE(BillSummary::fromJson(Json::parse(R"({"paid_paise":"9"})"), m_clock).has_value());
    EXPECT_FALSE(ShopProfile::fromJson(Json::parse(R"({"default_gst_rate_bp":"500"})")).has_value());
}

// Each row sets only mode, status, balance and paid on a default Bill. paymentLabel(),
// paymentStatus() and the free function paymentStatusOf() are checked on every row, and the last
// two must agree. Cancelled overrides every status. Non-credit bills with no balance read "Paid ·
// <mode>". A credit bill reads "Paid" with no balance, "Credit" when nothing is paid, and "Part
// paid" with the due amount otherwise; when cancelled, its label stays "Credit".
TEST_F(BillModelsTest, PaymentLabelAndStatus) {
    struct Case {
        PaymentMode::Value mode;
        bool cancelled;
        qint64 balance;
        qint64 paid;
        const char* label;
        const char* status;
    };
    const Case cases[] = {
        {PaymentMode::Cash, false, 0, 11800, "Cash", "Paid · Cash"},
        {PaymentMode::Upi, false, 0, 0, "UPI", "Paid · UPI"},
        {PaymentMode::Card, true, 500, 0, "Card", "Cancelled"},
        {PaymentMode::Credit, false, 0, 0, "Paid", "Paid"},
        {PaymentMode::Credit, false, 0, 11800, "Paid", "Paid"},
        {PaymentMode::Credit, false, 11800, 0, "Credit", "Credit - to be paid"},
        {PaymentMode::Credit, false, 123456, 100, "Part paid", "Part paid · ₹1,234.56 due"},
        {PaymentMode::Credit, true, 11800, 0, "Credit", "Cancelled"},
        {PaymentMode::Credit, true, 0, 11800, "Credit", "Cancelled"},
    };
    for (const Case& c : cases) {
        Bill b;
        b.paymentMode = c.mode;
        b.status = c.cancelled ? QStringLiteral("cancelled") : QStringLiteral("final");
        b.balancePaise = c.balance;
        b.paidPaise = c.paid;
        SCOPED_TRACE(c.status);
        EXPECT_EQ(b.paymentLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(b.paymentStatus(), QString::fromUtf8(c.status));
        EXPECT_EQ(paymentStatusOf(c.balance, c.cancelled, c.mode, c.paid), QString::fromUtf8(c.status));
    }
}

TEST_F(BillModelsTest, BalanceLinesReturnAndEdit) {
    Bill open =
        bill(R"({"payment_mode":"credit","total_paise":11800,"paid_paise":1800,"balance_paise":10000})");
    const QList<std::pair<QString, QString>> lines = {{"Paid", "₹18.00"}, {"Balance due", "₹100.00"}};
    EXPECT_EQ(open.balanceLines(), lines);
    EXPECT_TRUE(open.hasBalance());

    // The copy keeps balancePaise 10000, yet marking it cancelled empties the lines and clears
    // hasBalance().
    Bill cancelled = open;
    cancelled.status = QStringLiteral("cancelled");
    EXPECT_TRUE(cancelled.balanceLines().isEmpty());
    EXPECT_FALSE(cancelled.hasBalance());
    EXPECT_EQ(cancelled.paymentStatus(), "Cancelled");

    struct Case {
        const char* json;
        bool canReturn;
        bool canEdit;
    };
    // canReturn() needs a bill that is not cancelled and has at least one unit not yet returned.
    // canEdit() is refused once any item has returned units, once a return note exists, or when
    // the bill is cancelled. An empty item list cannot be returned but can still be edited.
    const Case cases[] = {
        {R"({"items":[{"qty_units":5,"returned_qty":5}]})", false, false},
        {R"({"items":[{"qty_units":5,"returned_qty":2}]})", true, false},
        {R"({"items":[{"qty_units":5}]})", true, true},
        {R"({"items":[{"qty_units":5}],"returns":[{"id":"r"}]})", true, false},
        {R"({"items":[{"qty_units":5}],"status":"cancelled"})", false, false},
        {R"({"items":[]})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Bill b = bill(c.json);
        EXPECT_EQ(b.canReturn(), c.canReturn);
        EXPECT_EQ(b.canEdit(), c.canEdit);
    }
}

// extraInvoiceLines() emits footer lines in a fixed order: FSSAI, email, pharmacist, then
// registration. The pharmacist line puts the qualification in parentheses after the name, or shows
// the qualification alone when there is no name. The registration date is written as a two-digit
// day, short month and year, appended with "dt." after a reg. no. or standing alone as "Reg.
// date:". Empty strings count as absent.
TEST_F(BillModelsTest, ExtraInvoiceLines) {
    struct Case {
        const char* json;
        QStringList lines;
    };
    const Case cases[] = {
        {"{}", {}},
        {R"({"fssai_no":"F-1","email":"a@b.in","pharmacist_name":"Asha","pharmacist_qualification":"B.Pharm",
             "pharmacist_reg_no":"R-7","pharmacist_reg_date":"2024-03-05"})",
         {"FSSAI Lic. No.: F-1", "Email: a@b.in", "Pharmacist: Asha (B.Pharm)",
          "Reg. No.: R-7 dt. 05 Mar 2024"}},
        {R"({"pharmacist_name":"Asha","pharmacist_reg_no":"R-7"})", {"Pharmacist: Asha", "Reg. No.: R-7"}},
        {R"({"pharmacist_qualification":"B.Pharm"})", {"Pharmacist: B.Pharm"}},
        {R"({"pharmacist_reg_date":"2024-03-05"})", {"Reg. date: 05 Mar 2024"}},
        {R"({"email":"","pharmacist_name":""})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto seller = SellerDetails::fromJson(Json::parse(c.json));
        ASSERT_TRUE(seller.has_value());
        EXPECT_EQ(seller->extraInvoiceLines(), c.lines);
    }
}

// An empty profile still gets defaultGstRateBp 500 and is not ready to invoice. toJson() writes
// every key in one fixed order, with null for each unset optional field.
TEST_F(BillModelsTest, ShopProfileReadsAndWrites) {
    const auto empty = ShopProfile::fromJson(Json::object());
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->name, QString());
    EXPECT_EQ(empty->defaultGstRateBp, 500);
    EXPECT_EQ(empty->gstin, std::nullopt);
    EXPECT_FALSE(empty->invoiceReady());
    EXPECT_EQ(empty->toJson().dump(),
              R"({"name":"","legal_name":null,"gstin":null,"state_code":null,"drug_license_no":null,)"
              R"("address":null,"phone":null,"invoice_prefix":null,"default_gst_rate_bp":500,"email":null,)"
              R"("pharmacist_name":null,"pharmacist_reg_no":null,"pharmacist_reg_date":null,)"
              R"("pharmacist_qualification":null,"fssai_no":null})");

    // fssai_no comes first and the unknown key extra is included, to show that the written JSON
    // keeps its own key order and leaves extra keys out.
    const char* full =
        R"({"fssai_no":"F-1","name":"City Pharmacy","legal_name":"City LLP","gstin":"29AAAAA0000A1Z5",
        "state_code":"29","drug_license_no":"DL-1","address":"1 Main St","phone":"080","invoice_prefix":"CP",
        "default_gst_rate_bp":1200,"email":"a@b.in","pharmacist_name":"Asha","pharmacist_reg_no":"R-7",
        "pharmacist_reg_date":"2020-03-05","pharmacist_qualification":"B.Pharm","extra":true})";
    const auto shop = ShopProfile::fromJson(Json::parse(full));
    ASSERT_TRUE(shop.has_value());
    EXPECT_EQ(shop->defaultGstRateBp, 1200);
    // The date-only registration date reads as local midnight and is written back as a date-only
    // string.
    EXPECT_EQ(shop->pharmacistRegDate, QDateTime(QDate(2020, 3, 5), QTime(0, 0)));
    EXPECT_TRUE(shop->invoiceReady());
    EXPECT_EQ(
        shop->toJson().dump(),
        R"({"name":"City Pharmacy","legal_name":"City LLP","gstin":"29AAAAA0000A1Z5","state_code":"29",)"
        R"("drug_license_no":"DL-1","address":"1 Main St","phone":"080","invoice_prefix":"CP",)"
        R"("default_gst_rate_bp":1200,"email":"a@b.in","pharmacist_name":"Asha","pharmacist_reg_no":"R-7",)"
        R"("pharmacist_reg_date":"2020-03-05","pharmacist_qualification":"B.Pharm","fssai_no":"F-1"})");

    struct Case {
        const char* json;
        bool ready;
    };
    // invoiceReady() needs gstin, state_code and an address. A whitespace-only address counts as
    // present, while an empty string does not.
    const Case cases[] = {
        {R"({"gstin":"G","state_code":"29","address":"  "})", true},
        {R"({"gstin":"G","state_code":"29","address":""})", false},
        {R"({"gstin":"G","state_code":"29"})", false},
        {R"({"state_code":"29","address":"x"})", false},
        {R"({"gstin":"G","address":"x"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto profile = ShopProfile::fromJson(Json::parse(c.json));
        ASSERT_TRUE(profile.has_value());
        EXPECT_EQ(profile->invoiceReady(), c.ready);
    }
}

// Summary rows use the same defaults as a full bill: missing status gives "final" and a missing
// date gives now(). isCancelled() follows status. hasBalance() is false for the cancelled row
// despite its balance of 100, and true for the open row with a balance of 1. meta and summary feed
// the page counters.
TEST_F(BillModelsTest, BillPageAndSummary) {
    const auto page = BillPage::fromJson(Json::parse(R"({
        "data":[{"id":"b1","invoice_no":"INV-1","bill_date":"2025-06-01","created_at":"2025-06-01T04:30:00Z",
                 "status":"cancelled","payment_mode":"upi","customer_name":"Ravi","customer_phone":"98",
                 "total_paise":11800,"items_count":2,"balance_paise":100,"paid_paise":11700},
                {"id":"b2","balance_paise":1}],
        "meta":{"current_page":1,"last_page":3,"total":41},
        "summary":{"count":41,"total_paise":500000,"cancelled_count":2,"due_count":5,"due_paise":12000}
    })"),
                                         m_clock);
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->items.size(), 2);
    const BillSummary& first = page->items.first();
    EXPECT_EQ(first.id, "b1");
    EXPECT_EQ(first.invoiceNo, "INV-1");
    EXPECT_EQ(first.billDate, QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    EXPECT_EQ(first.createdAt, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    EXPECT_EQ(first.paymentMode, PaymentMode::Upi);
    EXPECT_EQ(first.customerName, "Ravi");
    EXPECT_EQ(first.customerPhone, "98");
    EXPECT_EQ(first.totalPaise, 11800);
    EXPECT_EQ(first.itemsCount, 2);
    EXPECT_EQ(first.balancePaise, 100);
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(first.hasBalance());
    const BillSummary& second = page->items.at(1);
    EXPECT_EQ(second.status, "final");
    EXPECT_EQ(second.billDate, m_clock.now());
    EXPECT_TRUE(second.hasBalance());
    EXPECT_EQ(page->currentPage, 1);
    EXPECT_EQ(page->lastPage, 3);
    EXPECT_EQ(page->count, 41);
    EXPECT_EQ(page->totalPaise, 500000);
    EXPECT_EQ(page->cancelledCount, 2);
    EXPECT_EQ(page->dueCount, 5);
    EXPECT_EQ(page->duePaise, 12000);

    // With no data, meta or summary, the page is empty and every counter is zero.
    const auto empty = BillPage::fromJson(Json::object(), m_clock);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->items.isEmpty());
    EXPECT_EQ(empty->currentPage, 0);
    EXPECT_EQ(empty->lastPage, 0);
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(empty->duePaise, 0);
}
