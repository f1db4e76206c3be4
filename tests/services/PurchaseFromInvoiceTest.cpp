/*
 * Checks PurchaseFromInvoice, which builds the JSON body of a purchase from reviewed invoice
 * lines: dates as text, rupees and percentages as integer paise and basis points, one JSON object
 * per line, and the body around them. A line matched to stock sends only that product's id. An
 * unmatched line, or one marked asNew, carries a new product object, with its id taken from a
 * generator passed in by the caller. The exact expected dumps fix the key order, the trimming of
 * text and which empty values are left out.
 */
#include "services/PurchaseFromInvoice.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A product with one batch; its unit decides whether a matched line counts pieces, as the Strips
// case shows.
ProductStock stockedProduct(const QString& unit, int packSize) {
    Medicine batch;
    batch.id = QStringLiteral("batch-1");
    batch.productId = QStringLiteral("prod-9");
    batch.name = QStringLiteral("Dolo 650");
    batch.unit = unit;
    batch.packSize = packSize;
    batch.expiryDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    return ProductStock(QStringLiteral("prod-9"), {batch});
}

// A reviewed line with every optional value present.
InvoiceDraftLine fullLine() {
    // Text fields are padded with blanks so the dumps show trimming; 24.005 becomes 2401 paise and
    // 33.6 becomes 3360.
    InvoiceDraftLine line;
    line.id = QStringLiteral("l0");
    line.name = QStringLiteral("  Dolo 650 ");
    line.manufacturer = QStringLiteral(" Micro Labs ");
    line.batchNo = QStringLiteral(" DL24 ");
    line.expiry = QDate(2026, 7, 31);
    line.mfgDate = QDate(2024, 8, 1);
    line.quantity = 5;
    line.freeQuantity = 1;
    line.mrp = 33.6;
    line.rate = 24.005;
    line.discountPercent = 7.5;
    line.gstPercent = 12.0;
    line.hsn = QStringLiteral(" 3004 ");
    line.barcode = QStringLiteral(" 8901234567890 ");
    line.unit = QStringLiteral("Tablets");
    line.unitsPerPack = 15;
    return line;
}

} // namespace

TEST(PurchaseFromInvoiceTest, DatesAreZeroPaddedLocalCalendarDays) {
    // Local time is Kolkata for the whole test, so date-times are converted to the Indian calendar
    // day.
    testsupport::ScopedTimeZone zone("Asia/Kolkata");
    EXPECT_EQ(PurchaseFromInvoice::ymd(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    // The year is padded to four digits.
    EXPECT_EQ(PurchaseFromInvoice::ymd(QDate(987, 11, 30)), QStringLiteral("0987-11-30"));
    // 20:00 UTC is already the next day in India.
    EXPECT_EQ(PurchaseFromInvoice::ymd(QDateTime(QDate(2024, 3, 4), QTime(20, 0), QTimeZone::utc())),
              QStringLiteral("2024-03-05"));
    // A date-time without a zone is local, so 23:59 stays on the same day.
    EXPECT_EQ(PurchaseFromInvoice::ymd(QDateTime(QDate(2024, 12, 31), QTime(23, 59))),
              QStringLiteral("2024-12-31"));
}

TEST(PurchaseFromInvoiceTest, RupeesAndPercentagesGoThroughMoneyAndRefusedFiguresAreZero) {
    // The rounding itself is Money's (MoneyTest); the body only sends 0 where Money refuses.
    EXPECT_EQ(PurchaseFromInvoice::paise(1.005), 101);
    EXPECT_EQ(PurchaseFromInvoice::paise(-1.005), -101);
    EXPECT_EQ(PurchaseFromInvoice::basisPoints(7.5), 750);
    EXPECT_EQ(PurchaseFromInvoice::basisPoints(12.005), 1201);
    // NaN, a value too large for paise and minus infinity are all sent as 0.
    EXPECT_EQ(PurchaseFromInvoice::paise(std::nan("")), 0);
    EXPECT_EQ(PurchaseFromInvoice::paise(1e300), 0);
    EXPECT_EQ(PurchaseFromInvoice::paise(-std::numeric_limits<double>::infinity()), 0);
}

// A line without a product gets a nested product object with "Uncategorised" as its category, and
// its pack size taken from unitsPerPack (15).
TEST(PurchaseFromInvoiceTest, NewProductLineCarriesTheProductAndEveryValue) {
    const Json line = PurchaseFromInvoice::line(fullLine(), QStringLiteral("new-1"));
    EXPECT_EQ(
        line.dump(),
        R"({"product_id":"new-1","product":{"name":"Dolo 650","manufacturer":"Micro Labs",)"
        R"("unit":"Tablets","pack_size":15,"category":"Uncategorised","barcode":"8901234567890"},)"
        R"("batch_no":"DL24","expiry_date":"2026-07-31","mfg_date":"2024-08-01","qty":5,"free_qty":1,)"
        R"("units_per_pack":15,"rate_paise":2401,"mrp_paise":3360,"discount_bp":750,"gst_rate_bp":1200,)"
        R"("hsn":"3004"})");
}

// Blank strings are trimmed to nothing and left out together with the reset optionals. The Bottles
// line sends units_per_pack 1 while its product keeps pack_size 10.
TEST(PurchaseFromInvoiceTest, EmptyOptionalValuesAreLeftOut) {
    InvoiceDraftLine bare = fullLine();
    bare.manufacturer = QStringLiteral("  ");
    bare.barcode.clear();
    bare.batchNo = QStringLiteral(" ");
    bare.mfgDate.reset();
    bare.gstPercent.reset();
    bare.hsn = QStringLiteral("   ");
    bare.unit = QStringLiteral("Bottles");
    bare.unitsPerPack = 10;
    EXPECT_EQ(PurchaseFromInvoice::line(bare, QStringLiteral("new-2")).dump(),
              R"({"product_id":"new-2","product":{"name":"Dolo 650","unit":"Bottles","pack_size":10,)"
              R"("category":"Uncategorised"},"expiry_date":"2026-07-31","qty":5,"free_qty":1,)"
              R"("units_per_pack":1,"rate_paise":2401,"mrp_paise":3360,"discount_bp":750})");
}

// The id argument goes unused because the line already has a product; a Strips product with pack
// size 1 turns the line's 10 per pack into 1.
TEST(PurchaseFromInvoiceTest, MatchedLineSendsOnlyTheProductId) {
    InvoiceDraftLine matched = fullLine();
    matched.product = stockedProduct(QStringLiteral("Strips"), 1);
    matched.unitsPerPack = 10;
    const Json line = PurchaseFromInvoice::line(matched, QStringLiteral("unused"));
    EXPECT_EQ(line.at("product_id"), "prod-9");
    EXPECT_FALSE(line.contains("product"));
    // The matched product keeps stock in strips, so the line does not count pieces.
    EXPECT_EQ(line.at("units_per_pack"), 1);

    // Marked as new, the same line becomes a new product in its own unit.
    matched.asNew = true;
    // With asNew the matched product is ignored: the new product takes the line's own unit and its
    // units per pack (10).
    const Json asNew = PurchaseFromInvoice::line(matched, QStringLiteral("new-3"));
    EXPECT_EQ(asNew.at("product_id"), "new-3");
    EXPECT_EQ(asNew.at("product").at("unit"), "Tablets");
    EXPECT_EQ(asNew.at("product").at("pack_size"), 10);
    EXPECT_EQ(asNew.at("units_per_pack"), 10);
}

// Three lines (matched, unmatched and asNew) check that the generator runs only for lines that
// need a new product.
TEST(PurchaseFromInvoiceTest, BodyAsksForIdsOnlyForNewProducts) {
    InvoiceDraftLine matched = fullLine();
    matched.id = QStringLiteral("l0");
    matched.product = stockedProduct(QStringLiteral("Tablets"), 15);
    InvoiceDraftLine unmatched = fullLine();
    unmatched.id = QStringLiteral("l1");
    InvoiceDraftLine asNew = matched;
    asNew.id = QStringLiteral("l2");
    asNew.asNew = true;

    std::vector<QString> asked;
    // Records which lines asked for an id and returns a predictable id for each one.
    const PurchaseFromInvoice::NewProductId newId = [&asked](const InvoiceDraftLine& line) {
        asked.push_back(line.id);
        return QStringLiteral("uuid-") + line.id;
    };
    // The supplier invoice number is given with blanks, which must be trimmed in the body.
    const Json body = PurchaseFromInvoice::body(
        QStringLiteral("dev-1"), QStringLiteral("pu-1"), QDate(2024, 3, 1), QStringLiteral("  SUP/7 "),
        {matched, unmatched, asNew}, newId, QStringLiteral("s1"), std::nullopt);
    // Asked in line order for l1 and l2 only; the matched l0 keeps prod-9.
    EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("l1"), QStringLiteral("l2")}));

    // The expected list fixes the order the keys are written in, not just the set of keys.
    std::vector<std::string> keys;
    for (const auto& item : body.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "device_id", "party_id", "supplier_invoice_no",
                                              "invoice_date", "invoice_scan_id", "lines"}));
    EXPECT_EQ(body.at("id"), "pu-1");
    EXPECT_EQ(body.at("device_id"), "dev-1");
    EXPECT_EQ(body.at("party_id"), "s1");
    EXPECT_EQ(body.at("supplier_invoice_no"), "SUP/7");
    EXPECT_EQ(body.at("invoice_date"), "2024-03-01");
    // A missing scan id is still written, as null.
    EXPECT_TRUE(body.at("invoice_scan_id").is_null());
    ASSERT_EQ(body.at("lines").size(), 3u);
    EXPECT_EQ(body.at("lines")[0].at("product_id"), "prod-9");
    EXPECT_EQ(body.at("lines")[1].at("product_id"), "uuid-l1");
    EXPECT_EQ(body.at("lines")[2].at("product_id"), "uuid-l2");

    // With only the matched line the generator is not called again, so `asked` stays at two.
    const Json scanned =
        PurchaseFromInvoice::body(QStringLiteral("dev-1"), QStringLiteral("pu-1"), QDate(2024, 3, 1),
                                  QStringLiteral("SUP/7"), {matched}, newId, QStringLiteral("s1"), 42);
    EXPECT_EQ(scanned.at("invoice_scan_id"), 42);
    EXPECT_EQ(asked.size(), 2u);
}
