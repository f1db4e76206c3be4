/*
 * Checks how a loosely typed JSON result becomes an editable purchase draft and then stock
 * records. InvoiceDraftJson reads text and numbers out of any JSON kind. InvoiceDraftMapper uses
 * those readers to parse dates, guess units and match each item to a stored ProductStock, and
 * fromResult combines these into an InvoiceDraft. Each InvoiceDraftLine then derives stock counts,
 * per-unit prices, problems and warnings, and toMedicine turns it into a Medicine. The
 * anonymous-namespace helpers build single-batch products with known fixed fields, so the tests
 * can trace which values come from the product and which come from the invoice line.
 */
#include "domain/InvoiceDraftJson.h"
#include "domain/InvoiceDraftMapper.h"
#include "domain/PackSize.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every table row holds JSON as text, so each value goes through this before it reaches the reader
// under test.
Json parse(const char* text) {
    return Json::parse(text);
}

// Holds only the fields that tests vary. Unit defaults to Strips and pack size to 1. A blank hsn
// or an unset gstRateBp lets ToMedicine show when the draft line's own value is used instead.
struct BatchSpec {
    QString productId{};
    QString name{};
    QString brand{};
    QString unit = QStringLiteral("Strips");
    int packSize = 1;
    QString barcode{};
    QString hsn{};
    std::optional<int> gstRateBp{};
};

// Builds a product with one batch whose id is the product id plus "-b1". The fixed category,
// threshold 25 and shelf note are what ToMedicine later expects a matched line to carry over from
// the product.
ProductStock product(const BatchSpec& spec) {
    Medicine m;
    m.id = spec.productId + QStringLiteral("-b1");
    m.productId = spec.productId;
    m.name = spec.name;
    m.brand = spec.brand;
    m.category = QStringLiteral("Antibiotic");
    m.batchNo = QStringLiteral("OLD1");
    m.barcode = spec.barcode;
    m.quantity = 40;
    m.unit = spec.unit;
    m.packSize = spec.packSize;
    m.lowStockThreshold = 25;
    m.purchasePrice = 20;
    m.sellingPrice = 30;
    m.expiryDate = testsupport::localDateTime(2027, 1, 1, 0, 0);
    m.notes = QStringLiteral("shelf 3");
    m.hsn = spec.hsn;
    m.gstRateBp = spec.gstRateBp;
    return ProductStock(spec.productId, {m});
}

} // namespace

TEST(InvoiceDraftJsonTest, ReadsTextNumbersAndWholeNumbers) {
    struct TextCase {
        const char* json;
        const char* text;
    };
    // Strings are trimmed, and numbers print in their shortest form, so 17.0 reads as "17".
    // Booleans, null, objects and arrays all read as empty text.
    for (const TextCase& c : {TextCase{R"("  Dolo 650 ")", "Dolo 650"}, TextCase{"17", "17"},
                              TextCase{"12.5", "12.5"}, TextCase{"17.0", "17"}, TextCase{"true", ""},
                              TextCase{"null", ""}, TextCase{R"({"a":1})", ""}, TextCase{"[1]", ""}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(InvoiceDraftJson::readText(parse(c.json)), QString::fromUtf8(c.text));
    }

    struct NumberCase {
        const char* json;
        std::optional<double> number;
        qint64 whole;
    };
    // Number text may carry a rupee sign, grouping commas, a percent sign, spaces or a no-break
    // space. Overflowing text such as 1e400, "Infinity", malformed text and non-numeric kinds give
    // no number. readWhole rounds halves up (2.5 to 3, 2.4999 to 2), turns negatives and
    // non-numbers into 0, and holds 1e300 to 1000000000000.
    const NumberCase numbers[] = {
        {"12.5", 12.5, 13},
        {R"("12.5")", 12.5, 13},
        {R"("₹1,234.50")", 1234.5, 1235},
        {R"(" 18 % ")", 18.0, 18},
        {"\"1\u00a0000\"", 1000.0, 1000},
        {"-3", -3.0, 0},
        {"-2.5", -2.5, 0},
        {"2.5", 2.5, 3},
        {"2.4999", 2.4999, 2},
        {R"("abc")", std::nullopt, 0},
        {R"("")", std::nullopt, 0},
        {R"("1.2.3")", std::nullopt, 0},
        {R"("1e400")", std::nullopt, 0},
        {R"("Infinity")", std::nullopt, 0},
        {"true", std::nullopt, 0},
        {"null", std::nullopt, 0},
        {"[5]", std::nullopt, 0},
        {"1e300", 1e300, 1000000000000},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(InvoiceDraftJson::readNumber(parse(c.json)), c.number);
        EXPECT_EQ(InvoiceDraftJson::readWhole(parse(c.json)), c.whole);
    }
}

TEST(InvoiceDraftMapperTest, ParseDate) {
    struct Case {
        const char* json;
        bool endOfMonth;
        std::optional<QDate> date;
    };
    // Year-month text takes the last day of the month when endOfMonth is set (2024-02 gives the
    // 29th because it is a leap year) and the first day otherwise. Full dates may use one-digit
    // parts, spaces and a trailing time. Years outside 2000 to 2100, impossible days such as April
    // 31, other layouts and non-string values give no date.
    const Case cases[] = {
        {R"("2026-03")", true, QDate(2026, 3, 31)},
        {R"("2024-02")", true, QDate(2024, 2, 29)},
        {R"("2025-06")", false, QDate(2025, 6, 1)},
        {R"("2025-6-5")", false, QDate(2025, 6, 5)},
        {R"(" 2025-06-05T10:00:00Z ")", true, QDate(2025, 6, 5)},
        {R"("2000-01-01")", false, QDate(2000, 1, 1)},
        {R"("2100-12")", true, QDate(2100, 12, 31)},
        {R"("1999-12-01")", false, std::nullopt},
        {R"("2101-01-01")", false, std::nullopt},
        {R"("2025-13-01")", false, std::nullopt},
        {R"("2025-00")", false, std::nullopt},
        {R"("2025-04-31")", false, std::nullopt},
        {R"("2025-02-30")", true, std::nullopt},
        {R"("03/2026")", true, std::nullopt},
        {"20260301", false, std::nullopt},
        {"null", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(InvoiceDraftMapper::parseDate(parse(c.json), c.endOfMonth), c.date);
    }
}

TEST(InvoiceDraftMapperTest, GuessUnit) {
    struct Case {
        const char* name;
        const char* pack;
        const char* unit;
    };
    // Form words in the name decide the unit: injection or vial, syrup or drops, gel, powder,
    // capsule. Pack text decides it too: a volume gives Bottles, a weight gives Tubes, and counts
    // such as 15's, 15 s, 10×10 or 1*15 give Strips. A name that holds both a tablet word and vial
    // gives Injections. A name with no such word and an empty pack gives Pieces.
    const Case cases[] = {
        {"Ceftriaxone 1g Inj", "", "Injections"},
        {"Crocin Syrup", "", "Bottles"},
        {"Otrivin Nasal Drops", "", "Bottles"},
        {"Benadryl", "100 ml", "Bottles"},
        {"Volini Gel", "30g", "Tubes"},
        {"ORS Powder", "", "Sachets"},
        {"Amoxycillin 500 Capsule", "10 x 10", "Strips"},
        {"Dolo 650", "15's", "Strips"},
        {"Dolo 650", "15 s", "Strips"},
        {"Dolo 650", "10×10", "Strips"},
        {"Dolo 650", "1*15", "Strips"},
        {"Bandage Roll", "", "Pieces"},
        {"Tablet crusher vial", "", "Injections"},
        {"Captopril", "", "Pieces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InvoiceDraftMapper::guessUnit(QString::fromUtf8(c.name), QString::fromUtf8(c.pack)),
                  QString::fromUtf8(c.unit));
    }
}

TEST(InvoiceDraftMapperTest, MatchProduct) {
    // p1 and p2 have names that normalise alike and differ only in brand, so the manufacturer is
    // what separates them. p3 has no brand. p1's barcode is padded and mixed case.
    const QList<ProductStock> products = {
        product({.productId = "p1", .name = "Dolo 650", .brand = "Alpha Labs", .barcode = " 890ABC "}),
        product({.productId = "p2", .name = "dolo  650", .brand = "Beta Pharma Ltd"}),
        product({.productId = "p3", .name = "Paracetamol 650 Tab", .brand = ""}),
        product({.productId = "p4", .name = "Azithral 500", .brand = "Alembic"}),
    };
    struct Case {
        const char* barcode;
        const char* manufacturer;
        const char* name;
        const char* suggestedId;
        std::optional<QString> productId;
    };
    // A suggested id that exists wins even over a better name match (p3 for p4's name), while an
    // unknown suggestion falls back to matching. Barcodes compare trimmed and case-insensitively,
    // and a barcode with no hit still lets the name decide. BETA and the padded longer text both
    // pick p2, so case and spacing are ignored and either side may be the longer one. With no
    // manufacturer hit, the first product in list order wins. Tablets match Tab, but Syrup does
    // not.
    const Case cases[] = {
        {"", "", "Azithral 500", "p3", "p3"},
        {"", "", "Azithral 500", "nope", "p4"},
        {"890abc", "", "Something else", "", "p1"},
        {"000", "", "Azithral 500", "", "p4"},
        {"", "BETA", "DOLO 650", "", "p2"},
        {"", "  beta   pharma ltd extra ", "Dolo 650", "", "p2"},
        {"", "", "Dolo 650", "", "p1"},
        {"", "Gamma", "Dolo 650", "", "p1"},
        {"", "", "PARACETAMOL-650 TABLETS 15s", "", "p3"},
        {"", "", "Paracetamol 650 Syrup", "", std::nullopt},
        {"", "", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.manufacturer);
        const std::optional<ProductStock> match =
            InvoiceDraftMapper::matchProduct(c.barcode, c.manufacturer, c.name, products, c.suggestedId);
        // Presence is asserted first so that dereferencing match below only happens when both
        // sides agree that a product was found.
        ASSERT_EQ(match.has_value(), c.productId.has_value());
        if (match) {
            EXPECT_EQ(match->productId(), *c.productId);
        }
    }
}

TEST(InvoiceDraftMapperTest, FromResultMapsHeaderAndLines) {
    const QList<ProductStock> products = {
        product({.productId = "p1",
                 .name = "Dolo 650",
                 .brand = "Micro Labs",
                 .unit = "Tablets",
                 .packSize = 15}),
    };
    // The items mix in bad shapes on purpose: one has no product name, one is a bare string, one
    // has a match that is not an object, and one has an impossible expiry.
    const InvoiceDraft draft = InvoiceDraftMapper::fromResult(parse(R"({
        "supplier_name":"  Alpha Distributors ","supplier_gstin":"29AAAAA0000A1Z5","invoice_no":4471,
        "invoice_date":"2025-06","notes":"cash discount",
        "items":[
            {"product_name":"DOLO 650","manufacturer":"","match":{"master_manufacturer":"Micro Labs Ltd"},
             "pack":"1x15","batch_no":" DL123 ","expiry_date":"2027-03","mfg_date":"2025-04","quantity":"12.5",
             "free_quantity":-3,"mrp":"₹33.60","purchase_rate":25,"discount_percent":150,"gst_percent":"12%",
             "hsn":3004,"barcode":""},
            {"manufacturer":"Nobody"},
            "not an item",
            {"product_name":"Amoxycillin 500 Capsule","pack":"10 x 10","match":"junk","quantity":2,
             "discount_percent":-5,"expiry_date":"2025-02-30"},
            {"product_name":"Crocin Syrup","manufacturer":"GSK","match":{"product_id":"p1","master_manufacturer":"X"},
             "pack":"60 ml","quantity":1}
        ]
    })"),
                                                              products);
    // The supplier name is trimmed, the numeric invoice number becomes text, and the year-month
    // invoice date takes the first day of the month.
    EXPECT_EQ(draft.supplierName, "Alpha Distributors");
    EXPECT_EQ(draft.supplierGstin, "29AAAAA0000A1Z5");
    EXPECT_EQ(draft.invoiceNo, "4471");
    EXPECT_EQ(draft.invoiceDate, QDate(2025, 6, 1));
    EXPECT_EQ(draft.notes, "cash discount");
    // The nameless item and the bare string are dropped. Line ids count the kept lines, so the
    // fourth array entry becomes l1.
    ASSERT_EQ(draft.lines.size(), 3);

    // This line has an empty manufacturer, so master_manufacturer from the match fills it. Expiry
    // takes the month's end and the manufacture date the month's start. Quantity 12.5 rounds to
    // 13, free -3 becomes 0, discount 150 is held to 100, and "12%" reads as 12. The unit is
    // Tablets from the matched product, not the Strips the 1x15 pack would suggest.
    const InvoiceDraftLine& matched = draft.lines.at(0);
    EXPECT_EQ(matched.id, "l0");
    EXPECT_EQ(matched.name, "DOLO 650");
    EXPECT_EQ(matched.manufacturer, "Micro Labs Ltd");
    EXPECT_EQ(matched.pack, "1x15");
    EXPECT_EQ(matched.batchNo, "DL123");
    EXPECT_EQ(matched.expiry, QDate(2027, 3, 31));
    EXPECT_EQ(matched.mfgDate, QDate(2025, 4, 1));
    EXPECT_EQ(matched.quantity, 13);
    EXPECT_EQ(matched.freeQuantity, 0);
    EXPECT_EQ(matched.mrp, 33.6);
    EXPECT_EQ(matched.rate, 25.0);
    EXPECT_EQ(matched.discountPercent, 100.0);
    EXPECT_EQ(matched.gstPercent, 12.0);
    EXPECT_EQ(matched.hsn, "3004");
    ASSERT_TRUE(matched.product.has_value());
    EXPECT_EQ(matched.product->productId(), "p1");
    EXPECT_EQ(matched.unit, "Tablets");
    EXPECT_EQ(matched.unitsPerPack, 15);
    EXPECT_FALSE(matched.asNew);

    // A match given as a string is ignored. The unit is guessed from the capsule name and its
    // pack. A -5 discount becomes 0. The impossible expiry is left unset, and that is the line's
    // only problem.
    const InvoiceDraftLine& unmatched = draft.lines.at(1);
    EXPECT_EQ(unmatched.id, "l1");
    EXPECT_EQ(unmatched.manufacturer, QString());
    EXPECT_FALSE(unmatched.product.has_value());
    EXPECT_EQ(unmatched.unit, "Strips");
    EXPECT_EQ(unmatched.unitsPerPack, PackSize::parse("10 x 10"));
    EXPECT_EQ(unmatched.discountPercent, 0.0);
    EXPECT_EQ(unmatched.gstPercent, std::nullopt);
    EXPECT_EQ(unmatched.expiry, std::nullopt);
    EXPECT_EQ(unmatched.problems(), QStringList{"Expiry date missing"});

    // The match's product_id p1 is taken even though the name would not match p1. The line takes
    // p1's Tablets unit over the Bottles its syrup name suggests. The item's own manufacturer is
    // kept over master_manufacturer.
    const InvoiceDraftLine& suggested = draft.lines.at(2);
    EXPECT_EQ(suggested.id, "l2");
    EXPECT_EQ(suggested.manufacturer, "GSK");
    ASSERT_TRUE(suggested.product.has_value());
    EXPECT_EQ(suggested.product->productId(), "p1");
    EXPECT_EQ(suggested.unit, "Tablets");

    // When items is not an array, the draft has no lines, and a numeric supplier name reads as
    // text. An empty object and a default Json both give an empty draft rather than failing.
    const InvoiceDraft none =
        InvoiceDraftMapper::fromResult(parse(R"({"items":"x","supplier_name":5})"), products);
    EXPECT_EQ(none.supplierName, "5");
    EXPECT_TRUE(none.lines.isEmpty());
    const InvoiceDraft empty = InvoiceDraftMapper::fromResult(Json::object(), products);
    EXPECT_EQ(empty.invoiceNo, QString());
    EXPECT_EQ(empty.invoiceDate, std::nullopt);
    EXPECT_TRUE(empty.lines.isEmpty());
    EXPECT_TRUE(InvoiceDraftMapper::fromResult(Json(), products).lines.isEmpty());
}

TEST(InvoiceDraftLineTest, DerivedValuesOfMatchedUnmatchedAndAsNewLines) {
    InvoiceDraftLine line;
    line.id = QStringLiteral("l0");
    line.name = QStringLiteral("Dolo 650");
    line.unit = QStringLiteral("Strips");
    line.quantity = 5;
    line.freeQuantity = 1;
    line.mrp = 35.0;
    line.rate = 30.0;
    line.discountPercent = 10;
    line.unitsPerPack = 10;
    line.gstPercent = 12.5;

    // Unmatched, strips: stock counted in strips, one price per strip.
    EXPECT_EQ(line.stockUnit(), "Strips");
    EXPECT_FALSE(line.countsPieces());
    // Stock counts paid and free together: 5 + 1 = 6 strips.
    EXPECT_EQ(line.stockQuantity(), 6);
    EXPECT_EQ(line.pricePack(), 1);
    EXPECT_EQ(line.mrpPerUnit(), 35.0);
    // Cost is the rate less the discount: 30 × 0.9 = 27.
    EXPECT_EQ(line.costPerUnit(), 27.0);
    // 12.5 percent is 1250 basis points.
    EXPECT_EQ(line.gstRateBp(), 1250);

    // Matched to a product in tablets of 10: stock in tablets, MRP still per strip of 10.
    InvoiceDraftLine matched = line.copyWith(
        line.unit,
        {.product = product({.productId = "p1", .name = "Dolo", .unit = "Tablets", .packSize = 10})});
    EXPECT_EQ(matched.stockUnit(), "Tablets");
    EXPECT_TRUE(matched.countsPieces());
    // Counting pieces gives (5 + 1) × 10 = 60 tablets. pricePack is the product's pack of 10, and
    // per-unit prices are scaled by pricePack over unitsPerPack, so 10 / 10 leaves them at 35 and
    // 27.
    EXPECT_EQ(matched.stockQuantity(), 60);
    EXPECT_EQ(matched.pricePack(), 10);
    EXPECT_EQ(matched.mrpPerUnit(), 35.0);
    EXPECT_EQ(matched.costPerUnit(), 27.0);

    // A product pack of 15 against an invoice pack of 10: prices follow the stored pack.
    InvoiceDraftLine otherPack = line.copyWith(
        line.unit,
        {.product = product({.productId = "p2", .name = "Dolo", .unit = "Tablets", .packSize = 15})});
    // Scaling by 15 / 10 gives 35 × 1.5 = 52.5 for MRP and 27 × 1.5 = 40.5 for cost.
    EXPECT_EQ(otherPack.pricePack(), 15);
    EXPECT_EQ(otherPack.mrpPerUnit(), 52.5);
    EXPECT_EQ(otherPack.costPerUnit(), 40.5);

    // asNew makes matched() return nullptr, so the line's own Strips unit applies again.
    InvoiceDraftLine asNew = matched.copyWith(line.unit, {.asNew = true});
    EXPECT_EQ(asNew.matched(), nullptr);
    EXPECT_EQ(asNew.stockUnit(), "Strips");
    EXPECT_FALSE(asNew.countsPieces());
    EXPECT_EQ(asNew.stockQuantity(), 6);
    EXPECT_EQ(asNew.pricePack(), 1);

    // With no product, a pieces unit uses the line's own unitsPerPack: 6 × 10 = 60 in stock and
    // pricePack 10.
    InvoiceDraftLine tabletsNew = line.copyWith(QStringLiteral("Tablets"));
    EXPECT_TRUE(tabletsNew.countsPieces());
    EXPECT_EQ(tabletsNew.stockQuantity(), 60);
    EXPECT_EQ(tabletsNew.pricePack(), 10);
    EXPECT_EQ(tabletsNew.mrpPerUnit(), 35.0);

    InvoiceDraftLine oddPrice =
        tabletsNew.copyWith(QStringLiteral("Tablets"), {.mrp = 33.335, .rate = 10.0 / 3});
    EXPECT_EQ(oddPrice.mrpPerUnit(), 33.34);
    EXPECT_EQ(oddPrice.costPerUnit(), 3.0);

    struct GstCase {
        std::optional<double> percent;
        std::optional<int> bp;
    };
    // Basis points are rounded, so 0.125 percent becomes 13. Only 0 to 100 percent gives a rate;
    // anything outside, or an unset percent, gives none.
    for (const GstCase& c :
         {GstCase{0.0, 0}, GstCase{100.0, 10000}, GstCase{0.125, 13}, GstCase{-1.0, std::nullopt},
          GstCase{100.5, std::nullopt}, GstCase{std::nullopt, std::nullopt}}) {
        InvoiceDraftLine l = line;
        l.gstPercent = c.percent;
        EXPECT_EQ(l.gstRateBp(), c.bp);
    }
}

TEST(InvoiceDraftLineTest, ProblemsAndWarnings) {
    const QDateTime now = testsupport::localDateTime(2025, 6, 10, 15, 0);
    InvoiceDraftLine good;
    good.name = QStringLiteral("Dolo");
    good.batchNo = QStringLiteral("B1");
    good.expiry = QDate(2026, 1, 31);
    good.quantity = 1;
    good.mrp = 10;
    good.rate = 8;
    EXPECT_TRUE(good.isValid());
    EXPECT_TRUE(good.warnings(now).isEmpty());

    InvoiceDraftLine bad;
    bad.name = QStringLiteral("   ");
    // A whitespace-only name counts as missing. Problems make the line invalid, while missing
    // batch, MRP and rate are only warnings.
    EXPECT_EQ(bad.problems(), (QStringList{"Name missing", "Expiry date missing", "Quantity missing"}));
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(bad.warnings(now), (QStringList{"No batch number", "No MRP", "No purchase rate"}));

    // A free quantity alone is enough to satisfy the quantity check.
    InvoiceDraftLine freeOnly = good.copyWith(good.unit, {.quantity = 0, .freeQuantity = 1});
    EXPECT_TRUE(freeOnly.isValid());

    // An expiry on the same day as manufacture is a problem. clearMfgDate removes the manufacture
    // date, and the line becomes valid again.
    InvoiceDraftLine sameDay = good.copyWith(good.unit, {.mfgDate = QDate(2026, 1, 31)});
    EXPECT_EQ(sameDay.problems(), QStringList{"Expiry must be after the manufacture date"});
    EXPECT_TRUE(sameDay.copyWith(good.unit, {.clearMfgDate = true}).isValid());

    // Expiry is compared by date against now: the day before counts as expired, and the same day
    // does not.
    EXPECT_EQ(good.copyWith(good.unit, {.expiry = QDate(2025, 6, 9)}).warnings(now),
              QStringList{"Already expired"});
    EXPECT_TRUE(good.copyWith(good.unit, {.expiry = QDate(2025, 6, 10)}).warnings(now).isEmpty());
}

TEST(InvoiceDraftLineTest, CopyWithKeepsIdentityAndClears) {
    InvoiceDraftLine line;
    line.id = QStringLiteral("l3");
    line.pack = QStringLiteral("10 x 10");
    line.barcode = QStringLiteral("890");
    line.mfgDate = QDate(2025, 1, 1);
    line.gstPercent = 12;
    line.name = QStringLiteral("Old");
    // Clear flags win over values given in the same call. Fields that are not named, such as id,
    // pack and barcode, carry over unchanged.
    const InvoiceDraftLine copy = line.copyWith(QStringLiteral("Bottles"), {.name = "New",
                                                                            .mfgDate = QDate(2025, 2, 1),
                                                                            .clearMfgDate = true,
                                                                            .gstPercent = 5,
                                                                            .clearGstPercent = true,
                                                                            .unitsPerPack = 4});
    EXPECT_EQ(copy.id, "l3");
    EXPECT_EQ(copy.pack, "10 x 10");
    EXPECT_EQ(copy.barcode, "890");
    EXPECT_EQ(copy.unit, "Bottles");
    EXPECT_EQ(copy.name, "New");
    EXPECT_EQ(copy.mfgDate, std::nullopt);
    EXPECT_EQ(copy.gstPercent, std::nullopt);
    EXPECT_EQ(copy.unitsPerPack, 4);

    InvoiceDraft draft;
    draft.invoiceNo = QStringLiteral("A-1");
    // The draft copy takes the new lines and leaves the original draft without lines.
    const InvoiceDraft withLines = draft.copyWith({line, copy});
    EXPECT_EQ(withLines.invoiceNo, "A-1");
    EXPECT_EQ(withLines.lines.size(), 2);
    EXPECT_TRUE(draft.lines.isEmpty());
}

TEST(InvoiceDraftLineTest, ToMedicine) {
    const QDateTime now = testsupport::localDateTime(2025, 6, 10, 15, 0);
    InvoiceDraftLine line;
    line.name = QStringLiteral("  Dolo 650 ");
    line.manufacturer = QStringLiteral(" Micro Labs ");
    line.barcode = QStringLiteral(" 890 ");
    line.batchNo = QStringLiteral(" B7 ");
    line.hsn = QStringLiteral(" 3004 ");
    line.unit = QStringLiteral("Tablets");
    line.unitsPerPack = 15;
    line.quantity = 2;
    line.freeQuantity = 1;
    line.mrp = 30;
    line.rate = 20;
    line.gstPercent = 12;
    line.mfgDate = QDate(2025, 1, 1);

    // Text fields are trimmed. Quantity is (2 + 1) × 15 = 45 tablets. With no expiry, the batch
    // expires at now. Category and threshold fall back to Uncategorised and 10. Per-tablet prices
    // over the pack of 15 stay 30 and 20.
    const Medicine fresh = line.toMedicine(QStringLiteral("m-1"), now);
    EXPECT_EQ(fresh.id, "m-1");
    EXPECT_EQ(fresh.productId, QString());
    EXPECT_EQ(fresh.name, "Dolo 650");
    EXPECT_EQ(fresh.brand, "Micro Labs");
    EXPECT_EQ(fresh.category, "Uncategorised");
    EXPECT_EQ(fresh.batchNo, "B7");
    EXPECT_EQ(fresh.barcode, "890");
    EXPECT_EQ(fresh.quantity, 45);
    EXPECT_EQ(fresh.unit, "Tablets");
    EXPECT_EQ(fresh.packSize, 15);
    EXPECT_EQ(fresh.lowStockThreshold, 10);
    EXPECT_EQ(fresh.purchasePrice, 20.0);
    EXPECT_EQ(fresh.sellingPrice, 30.0);
    EXPECT_EQ(fresh.mfgDate, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(fresh.expiryDate, now);
    EXPECT_EQ(fresh.notes, QString());
    EXPECT_EQ(fresh.createdAt, now);
    EXPECT_EQ(fresh.updatedAt, now);
    EXPECT_FALSE(fresh.isDeleted);
    EXPECT_EQ(fresh.hsn, "3004");
    EXPECT_EQ(fresh.gstRateBp, 1200);

    // Name, brand, category, barcode, pack size, threshold, notes and GST rate come from the
    // product's batch. The product's blank hsn lets the line's 3004 through. Stock still uses the
    // line's pack, giving 45. Selling price is 30 × 10 / 15 = 20 because the product's pack of 10
    // sets pricePack.
    InvoiceDraftLine matchedLine = line.copyWith(line.unit, {.expiry = QDate(2027, 3, 31),
                                                             .product = product({.productId = "p1",
                                                                                 .name = "DOLO-650",
                                                                                 .brand = "Micro",
                                                                                 .unit = "Tablets",
                                                                                 .packSize = 10,
                                                                                 .barcode = "111",
                                                                                 .hsn = "  ",
                                                                                 .gstRateBp = 500})});
    const Medicine matched = matchedLine.toMedicine(QStringLiteral("m-2"), now);
    EXPECT_EQ(matched.name, "DOLO-650");
    EXPECT_EQ(matched.brand, "Micro");
    EXPECT_EQ(matched.category, "Antibiotic");
    EXPECT_EQ(matched.barcode, "111");
    EXPECT_EQ(matched.packSize, 10);
    EXPECT_EQ(matched.lowStockThreshold, 25);
    EXPECT_EQ(matched.notes, "shelf 3");
    EXPECT_EQ(matched.hsn, "3004");
    EXPECT_EQ(matched.gstRateBp, 500);
    EXPECT_EQ(matched.quantity, 45);
    EXPECT_EQ(matched.sellingPrice, 20.0);
    EXPECT_EQ(matched.expiryDate, QDateTime(QDate(2027, 3, 31), QTime(0, 0)));

    // A non-blank product hsn wins. With no product GST rate, the line's 12 percent gives 1200.
    const Medicine noRate =
        line.copyWith(line.unit, {.product = product({.productId = "p1", .name = "Dolo", .hsn = "9999"})})
            .toMedicine(QStringLiteral("m-3"), now);
    EXPECT_EQ(noRate.hsn, "9999");
    EXPECT_EQ(noRate.gstRateBp, 1200);
}
