/*
 * Checks Medicine's map form and its small helpers. fromMap reads an object leniently where a
 * default or clamp makes sense and refuses values of the wrong JSON kind. toMap writes every field
 * in a fixed key order, with dates as epoch milliseconds. The two round-trip exactly, also through
 * JSON text. withId gives the smallest map that reads, and fullMedicine fills every field with a
 * non-default value so that any field a round trip or copy drops shows up.
 */
#include "domain/Medicine.h"

#include "core/Dates.h"

#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using testsupport::localDateTime;

namespace {

// Extra keys are merged over the id, so a case can also replace or null it.
Json withId(Json extra = Json::object()) {
    Json map = {{"id", "b1"}};
    map.update(extra);
    return map;
}

Medicine fullMedicine() {
    return testsupport::MedicineBuilder("b1")
        .productId("p1")
        .name("Dolo 650")
        .brand("Micro Labs")
        .category("Antipyretic (Fever)")
        .batchNo("DL2401")
        .barcode("8901234567890")
        .quantity(25)
        .unit("Tablets")
        .packSize(15)
        .threshold(20)
        .purchasePrice(24.5)
        .sellingPrice(33.75)
        .mfg(localDateTime(2024, 1, 1, 0, 0))
        .expiry(localDateTime(2026, 12, 31, 0, 0))
        .notes("Keep dry")
        .created(localDateTime(2025, 1, 2, 10, 30))
        .updated(localDateTime(2025, 2, 3, 11, 45))
        .hsn("30049099")
        .gstRateBp(1200);
}

} // namespace

TEST(MedicineTest, FromMapOfOnlyAnIdGivesTheDefaults) {
    const auto m = Medicine::fromMap(withId());
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->id, "b1");
    EXPECT_EQ(m->productId, "");
    EXPECT_EQ(m->name, "");
    EXPECT_EQ(m->quantity, 0);
    EXPECT_EQ(m->unit, "Tablets");
    EXPECT_EQ(m->packSize, 1);
    EXPECT_EQ(m->lowStockThreshold, 10);
    EXPECT_EQ(m->purchasePrice, 0.0);
    EXPECT_EQ(m->sellingPrice, 0.0);
    EXPECT_FALSE(m->mfgDate.has_value());
    // Absent expiry and creation times read as epoch 0 in local time rather than as missing.
    EXPECT_EQ(m->expiryDate, localFromEpochMs(0));
    EXPECT_EQ(m->createdAt, localFromEpochMs(0));
    EXPECT_FALSE(m->isDeleted);
    EXPECT_EQ(m->hsn, "");
    EXPECT_FALSE(m->gstRateBp.has_value());

    // Null reads like absent.
    const auto nulls =
        Medicine::fromMap(withId({{"name", nullptr}, {"unit", nullptr}, {"low_stock_threshold", nullptr}}));
    ASSERT_TRUE(nulls.has_value());
    EXPECT_EQ(nulls->unit, "Tablets");
    EXPECT_EQ(nulls->lowStockThreshold, 10);
}

TEST(MedicineTest, FromMapReadsNumbersLeniently) {
    const struct {
        const char* name;
        Json extra;
        int packSize;
        std::optional<int> gstRateBp;
    } cases[] = {
        {"pack 0", {{"pack_size", 0}}, 1, std::nullopt},
        {"pack negative", {{"pack_size", -4}}, 1, std::nullopt},
        {"pack too big", {{"pack_size", 25000}}, 10000, std::nullopt},
        {"pack real", {{"pack_size", 2.9}}, 2, std::nullopt},
        {"pack huge real", {{"pack_size", 1e300}}, 10000, std::nullopt},
        {"rate real", {{"gst_rate_bp", 1200.0}}, 1, 1200},
        {"rate integer", {{"gst_rate_bp", 500}}, 1, 500},
        {"rate fraction", {{"gst_rate_bp", 1799.9}}, 1, 1799},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = Medicine::fromMap(withId(c.extra));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->packSize, c.packSize);
        EXPECT_EQ(m->gstRateBp, c.gstRateBp);
    }
}

TEST(MedicineTest, FromMapFlagsAndUnits) {
    const struct {
        Json extra;
        bool deleted;
        QString unit;
    } cases[] = {
        {{{"is_deleted", 1}}, true, "Tablets"},  {{{"is_deleted", 2}}, false, "Tablets"},
        {{{"is_deleted", 0}}, false, "Tablets"}, {{{"unit", "ml"}}, false, "ML"},
        {{{"unit", " boxes "}}, false, "Boxes"}, {{{"unit", ""}}, false, "Tablets"},
        {{{"unit", "Vials"}}, false, "Vials"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.dump());
        const auto m = Medicine::fromMap(withId(c.extra));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->isDeleted, c.deleted);
        EXPECT_EQ(m->unit, c.unit);
    }
}

TEST(MedicineTest, FromMapFailsOnAValueOfTheWrongKind) {
    // Each of these gives no Medicine: a missing or non-string id, a quantity given as text or as
    // a real, a quantity beyond int range, a fractional threshold, and text where a number
    // belongs. The same holds for a number where text belongs, a real expiry, a boolean
    // is_deleted, an oversized gst_rate_bp, and a top level that is not an object. A whole-valued
    // real is refused for quantity even though gst_rate_bp accepts one.
    const Json cases[] = {
        Json::object(),
        {{"id", nullptr}},
        {{"id", 5}},
        withId({{"quantity", "5"}}),
        withId({{"quantity", 5.0}}),
        withId({{"quantity", 5000000000LL}}),
        withId({{"low_stock_threshold", 2.5}}),
        withId({{"name", 7}}),
        withId({{"unit", 1}}),
        withId({{"pack_size", "10"}}),
        withId({{"selling_price", "35.50"}}),
        withId({{"expiry_date", 1.5e12}}),
        withId({{"mfg_date", "2025-01-01"}}),
        withId({{"is_deleted", true}}),
        withId({{"gst_rate_bp", "1200"}}),
        withId({{"gst_rate_bp", 1e12}}),
        withId({{"hsn", 3004}}),
        Json::array({"b1"}),
        Json("b1"),
    };
    for (const Json& map : cases) {
        SCOPED_TRACE(map.dump());
        EXPECT_FALSE(Medicine::fromMap(map).has_value());
    }
}

TEST(MedicineTest, FromMapReadsParsedJsonAndEpochMilliseconds) {
    const QDateTime expiry = localDateTime(2026, 3, 31, 0, 0);
    // The expiry is written as the epoch milliseconds of a local midnight, so it reads back as the
    // same local date.
    const Json map =
        Json::parse(R"({"id":"b9","quantity":7,"pack_size":10,"selling_price":35,"purchase_price":20.25,
        "expiry_date":)" +
                    std::to_string(expiry.toMSecsSinceEpoch()) + "}");
    const auto m = Medicine::fromMap(map);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->quantity, 7);
    EXPECT_EQ(m->packSize, 10);
    EXPECT_EQ(m->sellingPrice, 35.0);
    EXPECT_EQ(m->purchasePrice, 20.25);
    EXPECT_EQ(m->expiryDate, expiry);
    EXPECT_EQ(m->expiryDate.date(), QDate(2026, 3, 31));

    // Epoch values far outside the calendar read without harm.
    for (qint64 ms : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(ms);
        EXPECT_TRUE(Medicine::fromMap(withId({{"expiry_date", ms}, {"mfg_date", ms}})).has_value());
    }
}

TEST(MedicineTest, ToMapKeepsTheKeyOrderAndReadsBack) {
    const Medicine m = fullMedicine();
    const Json map = m.toMap();
    std::vector<std::string> keys;
    for (const auto& item : map.items())
        keys.push_back(item.key());
    // The key order of toMap is part of the contract checked here, not just the set of keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"id",
                                              "product_id",
                                              "name",
                                              "brand",
                                              "category",
                                              "batch_no",
                                              "barcode",
                                              "quantity",
                                              "unit",
                                              "pack_size",
                                              "low_stock_threshold",
                                              "purchase_price",
                                              "selling_price",
                                              "mfg_date",
                                              "expiry_date",
                                              "notes",
                                              "created_at",
                                              "updated_at",
                                              "is_deleted",
                                              "hsn",
                                              "gst_rate_bp"}));
    // Integer fields stay integers and prices stay floats. is_deleted is written as 0 or 1, and
    // dates as epoch milliseconds.
    EXPECT_TRUE(map["quantity"].is_number_integer());
    EXPECT_TRUE(map["selling_price"].is_number_float());
    EXPECT_EQ(map["is_deleted"], 0);
    EXPECT_EQ(map["mfg_date"], localDateTime(2024, 1, 1, 0, 0).toMSecsSinceEpoch());
    EXPECT_EQ(Medicine::fromMap(map), m);
    // Through JSON text too, as the backup file carries it.
    EXPECT_EQ(Medicine::fromMap(Json::parse(map.dump())), m);

    // Unset optionals are written as null and read back as unset.
    Medicine bare = m;
    bare.mfgDate.reset();
    bare.gstRateBp.reset();
    bare.isDeleted = true;
    const Json bareMap = bare.toMap();
    EXPECT_TRUE(bareMap["mfg_date"].is_null());
    EXPECT_TRUE(bareMap["gst_rate_bp"].is_null());
    EXPECT_EQ(bareMap["is_deleted"], 1);
    EXPECT_EQ(Medicine::fromMap(bareMap), bare);
}

TEST(MedicineTest, StockValueAndPricePack) {
    Medicine tablets = fullMedicine();
    tablets.quantity = 25;
    tablets.packSize = 10;
    tablets.sellingPrice = 35.5;
    // Tablets are priced per pack: 25 tablets at 35.5 per 10 is 2.5 × 35.5 = 88.75.
    EXPECT_EQ(tablets.pricePack(), 10);
    EXPECT_DOUBLE_EQ(tablets.stockValue(), 88.75);

    Medicine bottles = fullMedicine();
    bottles.unit = "Bottles";
    bottles.quantity = 3;
    bottles.packSize = 10;
    bottles.sellingPrice = 120;
    // Bottles are priced one at a time whatever packSize says: 3 × 120 = 360.
    EXPECT_EQ(bottles.pricePack(), 1);
    EXPECT_DOUBLE_EQ(bottles.stockValue(), 360.0);

    Medicine noPack = tablets;
    noPack.packSize = 0;
    // A pack size of 0 prices each tablet at the full selling price: 25 × 35.5 = 887.5.
    EXPECT_DOUBLE_EQ(noPack.stockValue(), 887.5);
}

TEST(MedicineTest, CopyWith) {
    const Medicine m = fullMedicine();

    // The new quantity is passed by position. With no changes given, every other field is kept.
    const Medicine same = m.copyWith(40);
    Medicine expected = m;
    expected.quantity = 40;
    EXPECT_EQ(same, expected);

    const QDateTime later = localDateTime(2025, 5, 5, 9, 0);
    const Medicine changed = m.copyWith(1, {.name = "Dolo 500",
                                            .unit = "Capsules",
                                            .packSize = 10,
                                            .sellingPrice = 20.0,
                                            .expiryDate = localDateTime(2027, 1, 31, 0, 0),
                                            .updatedAt = later,
                                            .gstRateBp = 500});
    EXPECT_EQ(changed.quantity, 1);
    EXPECT_EQ(changed.name, "Dolo 500");
    EXPECT_EQ(changed.unit, "Capsules");
    EXPECT_EQ(changed.packSize, 10);
    EXPECT_EQ(changed.sellingPrice, 20.0);
    EXPECT_EQ(changed.updatedAt, later);
    EXPECT_EQ(changed.gstRateBp, 500);
    EXPECT_EQ(changed.brand, m.brand);
    EXPECT_EQ(changed.mfgDate, m.mfgDate);
    EXPECT_EQ(changed.id, m.id);
    EXPECT_EQ(changed.productId, m.productId);
    EXPECT_EQ(changed.createdAt, m.createdAt);
    EXPECT_EQ(changed.isDeleted, m.isDeleted);

    // clearGstRate wins over a rate given in the same call. Passing mfgDate as nullopt keeps the
    // old date rather than clearing it.
    EXPECT_FALSE(m.copyWith(1, {.gstRateBp = 1800, .clearGstRate = true}).gstRateBp.has_value());
    EXPECT_EQ(m.copyWith(1, {.mfgDate = std::nullopt}).mfgDate, m.mfgDate);
}
