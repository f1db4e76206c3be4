/*
 * Unit tests for StockImportPlanner::plan and its key helpers. Sheets are built with a header at
 * index 0 and one column per field in kColumns order, so the first data row is reported as row 2.
 * The settings map each field to its own column. Each test plans a few rows, sometimes against
 * stored batches, then checks each row's action, detail, errors and warnings, the plan's counters,
 * and the stock rows handed on to the store.
 */
#include "services/import/StockImportPlanner.h"

#include "services/import/SheetBudget.h"

#include "core/Clock.h"
#include "core/Dates.h"

#include "CellPrinters.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <map>
#include <stop_token>

namespace {

using F = ImportField;

// Columns of the test sheets, in this order.
const std::vector<F> kColumns{F::name,       F::manufacturer, F::batchNo, F::quantity, F::unit,
                              F::expiryDate, F::category,     F::barcode, F::lowStock, F::purchaseRate,
                              F::mrp,        F::mfgDate,      F::notes};

// This is the fixed now of every test, 15 June 2026. An expiry of 31/05/2026 has therefore passed,
// while 15/06/2026 has not.
const FixedClock kClock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));

// A sheet row with text cells at the given fields; the rest none.
SheetRow line(const std::map<F, QString>& cells) {
    // The row only grows as far as the last given field, so a row with just a name has one cell.
    SheetRow row;
    for (size_t column = 0; column < kColumns.size(); ++column) {
        const auto it = cells.find(kColumns[column]);
        if (it != cells.end()) {
            row.resize(qsizetype(column) + 1);
            row[qsizetype(column)] = it->second;
        }
    }
    return row;
}

// The usual row: name, maker, batch, quantity, expiry "12/27".
SheetRow item(const QString& name, const QString& maker, const QString& batch, const QString& quantity,
              const QString& expiry = QStringLiteral("12/27")) {
    // The default expiry is month-only and resolves to 31 December 2027, which is kDec27.
    return line({{F::name, name},
                 {F::manufacturer, maker},
                 {F::batchNo, batch},
                 {F::quantity, quantity},
                 {F::expiryDate, expiry}});
}

// Uses the planner's own labels, so the same row can serve both as the header and as a repeated
// header that plan passes over.
SheetRow headerLine() {
    SheetRow row;
    for (F field : kColumns)
        row.append(ImportFields::label(field));
    return row;
}

SheetTable sheetOf(const QList<SheetRow>& dataRows) {
    SheetTable sheet;
    sheet.rows.append(headerLine());
    sheet.rows.append(dataRows);
    return sheet;
}

// Puts the header at index 0 and field i in column i. Duplicates are skipped by default, and
// zero-quantity rows are skipped unless skipZero is false.
ImportSettings settings(DuplicatePolicy policy = DuplicatePolicy::skip, bool skipZero = true) {
    ImportSettings s;
    s.headerRow = 0;
    for (size_t i = 0; i < kColumns.size(); ++i)
        s.columns[kColumns[i]] = int(i);
    s.duplicatePolicy = policy;
    s.skipZeroQuantity = skipZero;
    return s;
}

// Builds a stored batch of 40 units. Its category, barcode, pack size, low-stock level and notes
// are later checked as carried over onto rows that add to it.
Medicine inStock(const QString& id, const QString& productId, const QString& name, const QString& brand,
                 const QString& batchNo, QDate expiry, const QString& unit = QStringLiteral("Tablets")) {
    return Medicine{.id = id,
                    .productId = productId,
                    .name = name,
                    .brand = brand,
                    .category = QStringLiteral("Antibiotic"),
                    .batchNo = batchNo,
                    .barcode = QStringLiteral("8901234567890"),
                    .quantity = 40,
                    .unit = unit,
                    .packSize = 10,
                    .lowStockThreshold = 25,
                    .purchasePrice = 50,
                    .sellingPrice = 80,
                    .mfgDate = std::nullopt,
                    .expiryDate = localMidnight(expiry),
                    .notes = QStringLiteral("Amoxicillin"),
                    .createdAt = kClock.now(),
                    .updatedAt = kClock.now(),
                    .isDeleted = false,
                    .hsn = {},
                    .gstRateBp = std::nullopt};
}

// Wraps the rows under a header line and plans them at kClock, against no stock unless some is
// given.
ImportPlan planOf(const QList<SheetRow>& rows, const ImportSettings& s = settings(),
                  const QList<Medicine>& stock = {}) {
    return StockImportPlanner::plan(sheetOf(rows), s, stock, kClock);
}

// Holds the parts of an ImportRow that the tests compare; PrintTo below makes gtest failures
// readable.
struct Shown {
    int row;
    RowAction action;
    std::optional<QString> detail;
    QStringList errors;
};

std::vector<Shown> shown(const ImportPlan& plan) {
    std::vector<Shown> result;
    for (const ImportRow& r : plan.rows)
        result.push_back({r.row, r.action, r.detail, r.errors});
    return result;
}

bool operator==(const Shown& a, const Shown& b) {
    return a.row == b.row && a.action == b.action && a.detail == b.detail && a.errors == b.errors;
}

void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{row " << s.row << ", action " << int(s.action) << ", detail "
        << (s.detail ? s.detail->toStdString() : "none") << ", errors " << s.errors.join(" | ").toStdString()
        << "}";
}

// Lines up the plan's counters so that one comparison checks them all.
struct Counts {
    int newMedicines, newBatches, stockAdditions, skipped, duplicates, zeroQuantity;
    bool operator==(const Counts&) const = default;
};

Counts counts(const ImportPlan& p) {
    return {p.newMedicines, p.newBatches, p.stockAdditions, p.skipped, p.duplicates, p.zeroQuantity};
}

void PrintTo(const Counts& c, std::ostream* os) {
    *os << "{new " << c.newMedicines << ", batches " << c.newBatches << ", additions " << c.stockAdditions
        << ", skipped " << c.skipped << ", duplicates " << c.duplicates << ", zero " << c.zeroQuantity << "}";
}

// This is 31 December 2027, the day a month-only expiry of 12/27 resolves to.
const QDate kDec27(2027, 12, 31);

// Names match ignoring case and repeated spaces, and batch numbers match ignoring case and
// surrounding spaces. So row 4 repeats row 2, and row 5 repeats the stored C9. Under the skip
// policy both rows are skipped and counted as duplicates, giving 1 new medicine, 2 new batches, 2
// skipped and 2 duplicates.
TEST(StockImportPlannerTest, skipPolicyPlansNewMedicinesAndBatchesAndSkipsDuplicates) {
    const QList<Medicine> stock{inStock("b-crocin", "p-crocin", "Crocin", "GSK", "C9", kDec27)};
    const ImportPlan plan =
        planOf({item("Dolo 650", "Micro Labs", "B1", "10"), item("Dolo  650", "Micro Labs", "B2", "5"),
                item("dolo 650", "", " b1 ", "3"), item("Crocin", "GSK", "c9", "4"),
                item("Crocin", "GSK", "C10", "6")},
               settings(), stock);

    const std::vector<Shown> expected{
        {2, RowAction::newMedicine, std::nullopt, {}},
        {3, RowAction::newBatch, QStringLiteral("New batch of the medicine on row 2"), {}},
        {4, RowAction::skip, std::nullopt, {QStringLiteral("Same medicine and batch as row 2")}},
        {5, RowAction::skip, std::nullopt, {QStringLiteral("Already in stock (same medicine and batch)")}},
        {6, RowAction::newBatch, QStringLiteral("New batch of Crocin (already in stock)"), {}},
    };
    EXPECT_EQ(shown(plan), expected);
    EXPECT_EQ(counts(plan), (Counts{1, 2, 0, 2, 2, 0}));
    // A row with no unit falls back to Tablets.
    EXPECT_EQ(plan.rows[0].unit, QStringLiteral("Tablets"));

    ASSERT_EQ(plan.stockRows.size(), 3u);
    // Rows of a product planned in this run share a key of the form new plus a number. A stored
    // product's key is p: plus its id, and only that key comes with a productId.
    EXPECT_EQ(plan.stockRows[0].productKey, QStringLiteral("new0"));
    EXPECT_EQ(plan.stockRows[1].productKey, QStringLiteral("new0"));
    EXPECT_EQ(plan.stockRows[0].productId, std::nullopt);
    EXPECT_EQ(plan.stockRows[0].medicine.quantity, 10);
    EXPECT_EQ(plan.stockRows[1].medicine.quantity, 5);
    EXPECT_EQ(plan.stockRows[2].productKey, QStringLiteral("p:p-crocin"));
    EXPECT_EQ(plan.stockRows[2].productId, QStringLiteral("p-crocin"));
    EXPECT_EQ(plan.stockRows[2].existingBatchId, std::nullopt);
    for (const StockImportRow& row : plan.stockRows) {
        // Each planned batch gets a random version-4 UUID and the clock's time.
        EXPECT_EQ(QUuid(row.medicine.id).version(), QUuid::Random);
        EXPECT_EQ(row.medicine.createdAt, kClock.now());
        EXPECT_EQ(row.medicine.expiryDate, localMidnight(kDec27));
    }
}

// Row 4's ax1 by Zenith matches the stored AX1 by Zenith Labs, and row 5 merges into row 2 for 15
// units. Zero quantities are kept here, yet a zero-quantity duplicate is still skipped because it
// adds nothing. The counts come to 3 additions, 2 skips, 5 duplicates and 2 zero quantities.
TEST(StockImportPlannerTest, addQuantityMergesPlannedBatchesAndAddsToStockBatchesRowByRow) {
    const QList<Medicine> stock{inStock("b-amox", "p-amox", "Amoxyclav 625", "Zenith Labs", "AX1", kDec27)};
    const ImportPlan plan =
        planOf({item("Dolo 650", "Micro Labs", "B1", "10"), item("Amoxyclav 625", "", "AX1", "4"),
                item("Amoxyclav 625", "Zenith", "ax1", "6"), item("Dolo 650", "Micro Labs", "B1", "5"),
                item("Dolo 650", "Micro Labs", "B1", "0"), item("Amoxyclav 625", "", "AX1", "0")},
               settings(DuplicatePolicy::addQuantity, false), stock);

    const std::vector<Shown> expected{
        {2, RowAction::newMedicine, std::nullopt, {}},
        {3, RowAction::addStock, QStringLiteral("Adds 4 to the batch already in stock"), {}},
        {4, RowAction::addStock, QStringLiteral("Adds 6 to the batch already in stock"), {}},
        {5, RowAction::addStock, QStringLiteral("Quantity added to row 2"), {}},
        {6,
         RowAction::skip,
         std::nullopt,
         {QStringLiteral("Same batch also on row 2; quantity 0 adds nothing")}},
        {7,
         RowAction::skip,
         std::nullopt,
         {QStringLiteral("Same batch already in stock; quantity 0 adds nothing")}},
    };
    EXPECT_EQ(shown(plan), expected);
    EXPECT_EQ(counts(plan), (Counts{1, 0, 3, 2, 5, 2}));

    // The planned batch collects 15 units in one row; each addition to the stock batch is its own row,
    // appended when it was read, carrying the stored product's details.
    ASSERT_EQ(plan.stockRows.size(), 3u);
    EXPECT_EQ(plan.stockRows[0].medicine.name, QStringLiteral("Dolo 650"));
    EXPECT_EQ(plan.stockRows[0].medicine.quantity, 15);
    for (size_t i : {1u, 2u}) {
        const StockImportRow& row = plan.stockRows[i];
        EXPECT_EQ(row.existingBatchId, QStringLiteral("b-amox"));
        EXPECT_EQ(row.productId, QStringLiteral("p-amox"));
        EXPECT_EQ(row.productKey, QStringLiteral("p:p-amox"));
        EXPECT_EQ(row.medicine.brand, QStringLiteral("Zenith Labs"));
        EXPECT_EQ(row.medicine.category, QStringLiteral("Antibiotic"));
        EXPECT_EQ(row.medicine.packSize, 10);
        EXPECT_EQ(row.medicine.lowStockThreshold, 25);
        EXPECT_EQ(row.medicine.notes, QStringLiteral("Amoxicillin"));
        EXPECT_EQ(row.medicine.barcode, QStringLiteral("8901234567890"));
    }
    EXPECT_EQ(plan.stockRows[1].medicine.quantity, 4);
    EXPECT_EQ(plan.stockRows[2].medicine.quantity, 6);
}

// The limit is inclusive. 9,999,999 plus 1 reaches exactly 10,000,000 and is taken. The next +1
// and the +10,000,000 would both pass the limit, so both are skipped, and the total stays at
// 10,000,000.
TEST(StockImportPlannerTest, mergedQuantityStopsBelowTheBatchLimit) {
    const ImportPlan plan = planOf({item("Dolo 650", "", "B1", "9999999"), item("Dolo 650", "", "B1", "1"),
                                    item("Dolo 650", "", "B1", "1"), item("Dolo 650", "", "B1", "10000000")},
                                   settings(DuplicatePolicy::addQuantity));
    const QString over = QStringLiteral("Same batch also on row 2; the total would be over 10,000,000");
    const std::vector<Shown> expected{
        {2, RowAction::newMedicine, std::nullopt, {}},
        {3, RowAction::addStock, QStringLiteral("Quantity added to row 2"), {}},
        {4, RowAction::skip, std::nullopt, {over}},
        {5, RowAction::skip, std::nullopt, {over}},
    };
    EXPECT_EQ(shown(plan), expected);
    EXPECT_EQ(plan.duplicates, 3);
    ASSERT_EQ(plan.stockRows.size(), 1u);
    EXPECT_EQ(plan.stockRows[0].medicine.quantity, 10'000'000);
}

// Holds one stored batch, one sheet row, and the action and warnings expected when the two are
// planned together.
struct MatchCase {
    const char* label;
    Medicine stock;
    SheetRow row;
    RowAction action;
    QStringList warnings;
};

TEST(StockImportPlannerTest, matchesStockByNameManufacturerKeyAndUnit) {
    const auto amox = [](const QString& brand, const QString& unit = QStringLiteral("Tablets")) {
        return inStock("b1", "p1", "Amoxyclav 625", brand, "AX1", kDec27, unit);
    };
    const auto row = [](const QString& maker, const QString& unit = {}) {
        return line({{F::name, QStringLiteral("AMOXYCLAV  625")},
                     {F::manufacturer, maker},
                     {F::batchNo, QStringLiteral("NEW1")},
                     {F::quantity, QStringLiteral("5")},
                     {F::unit, unit},
                     {F::expiryDate, QStringLiteral("12/27")}});
    };
    // Makers match when they reduce to the same key once company words are dropped, when one is a
    // prefix of the other at least four letters long, or when either side is blank. Abc against
    // Abcd is too short a prefix. Units compare ignoring case, and Strip of 10 reads as Strips. A
    // deleted batch is never matched, and no warning is given for it.
    const std::vector<MatchCase> cases{
        {"same key after stop words",
         amox("Zenith Labs"),
         row("ZENITH LABORATORIES PVT LTD"),
         RowAction::newBatch,
         {}},
        {"prefix of four letters", amox("Acme"), row("Acmes"), RowAction::newBatch, {}},
        {"row without maker", amox("Zenith Labs"), row(""), RowAction::newBatch, {}},
        {"stock without maker", amox(""), row("Cipla"), RowAction::newBatch, {}},
        {"unit differs in case only",
         amox("Cipla", "tablets"),
         row("Cipla", "Tablets"),
         RowAction::newBatch,
         {}},
        {"prefix too short",
         amox("Abc"),
         row("Abcd"),
         RowAction::newMedicine,
         {"Amoxyclav 625 by Abc is already listed; this one by Abcd is added as a separate medicine"}},
        {"other unit",
         amox("Cipla"),
         row("Cipla", "Strip of 10"),
         RowAction::newMedicine,
         {"Amoxyclav 625 is already listed in Tablets; this row is added as a separate medicine in Strips"}},
        {"deleted batch is not stock",
         [&] {
             Medicine m = amox("Cipla");
             m.isDeleted = true;
             return m;
         }(),
         row("Cipla"),
         RowAction::newMedicine,
         {}},
    };
    for (const MatchCase& c : cases) {
        const ImportPlan plan = planOf({c.row}, settings(), {c.stock});
        ASSERT_EQ(plan.rows.size(), 1) << c.label;
        EXPECT_EQ(plan.rows[0].action, c.action) << c.label;
        EXPECT_EQ(plan.rows[0].warnings, c.warnings) << c.label;
    }
}

// A stored batch with an empty productId counts as its own product under its batch id. So the two
// Volini batches are two products, and the row joins the first one listed and takes its unit,
// Tubes.
TEST(StockImportPlannerTest, batchWithoutProductIdStandsForItsOwnProduct) {
    const QList<Medicine> stock{inStock("b-solo", "", "Volini Gel", "Sun", "V1", kDec27, "Tubes"),
                                inStock("b-old", "", "Volini Gel", "Sun", "V0", kDec27, "Tubes")};
    const ImportPlan plan = planOf({item("Volini Gel", "Sun", "V2", "3")}, settings(), stock);
    ASSERT_EQ(plan.stockRows.size(), 1u);
    // Two batches without product ids are two products; the row joins the first.
    EXPECT_EQ(plan.stockRows[0].productId, QStringLiteral("b-solo"));
    EXPECT_EQ(plan.stockRows[0].productKey, QStringLiteral("p:b-solo"));
    EXPECT_EQ(plan.rows[0].unit, QStringLiteral("Tubes"));
}

TEST(StockImportPlannerTest, batchesWithoutNumberAreKeyedByExpiryDay) {
    // With no batch number, the expiry day is the batch key. 15/03 and 31/03 differ, so the second
    // row is a new batch. 2027-03-31 is the same day as 31/03/2027, so it repeats row 3.
    const ImportPlan plan =
        planOf({item("ORS", "", "", "10", "15/03/2027"), item("ORS", "", "", "10", "31/03/2027"),
                item("ORS", "", "", "2", "2027-03-31")});
    EXPECT_EQ(plan.rows[1].action, RowAction::newBatch);
    EXPECT_EQ(plan.rows[2].errors, QStringList{QStringLiteral("Same medicine and batch as row 3")});
    EXPECT_EQ(StockImportPlanner::batchKey({}, QDate(2027, 3, 31)), QStringLiteral("e:2027-3-31"));
    // The maker key is lowercased, loses punctuation, and drops company words such as
    // Lifesciences, Pvt and Ltd, while The and Co stay.
    EXPECT_EQ(StockImportPlanner::makerKey(QStringLiteral("Zenith Lifesciences Pvt. Ltd.")),
              QStringLiteral("zenith"));
    EXPECT_EQ(StockImportPlanner::makerKey(QStringLiteral("The Pharma Co.")),
              QStringLiteral("the pharma co"));
}

// The zero counter counts the row either way. Only skipZero decides whether the row becomes a skip
// or a new medicine with quantity 0.
TEST(StockImportPlannerTest, zeroQuantityIsCountedAndSkippedOnlyWhenAsked) {
    for (const bool skipZero : {true, false}) {
        const ImportPlan plan =
            planOf({item("Dolo 650", "", "B1", "0")}, settings(DuplicatePolicy::skip, skipZero));
        EXPECT_EQ(plan.zeroQuantity, 1);
        if (skipZero) {
            EXPECT_EQ(shown(plan),
                      (std::vector<Shown>{{2, RowAction::skip, std::nullopt, {"Quantity is 0"}}}));
            EXPECT_TRUE(plan.stockRows.empty());
        } else {
            EXPECT_EQ(plan.rows[0].action, RowAction::newMedicine);
            ASSERT_EQ(plan.stockRows.size(), 1u);
            EXPECT_EQ(plan.stockRows[0].medicine.quantity, 0);
        }
    }
}

// Index 0 is a title, 1 is blank and 2 is the header, with items from index 3. A repeated header
// and a whitespace-only row are then inserted after Dolo. Rows report as index plus one, so Dolo
// is row 4 and TOTAL is row 7, and the inserted rows make no ImportRow. TOTAL, Grand total, Sub
// total, Subtotal and Total 1,250 are skipped as totals, five in all, while Totals and Net total
// are planned as medicines.
TEST(StockImportPlannerTest, passesOverTitleRepeatedHeadersAndSkipsTotalRows) {
    SheetTable sheet;
    sheet.rows = {SheetRow{textCell("Total stock as on 31/03")}, {}, headerLine()};
    for (const char* name :
         {"Dolo 650", "TOTAL", "Grand total", "Sub total", "Subtotal", "Total 1,250", "Totals", "Net total"})
        sheet.rows.append(item(QString::fromUtf8(name), "", QString::fromUtf8(name), "1"));
    sheet.rows.insert(4, headerLine());
    sheet.rows.insert(5, SheetRow{textCell("  ")});
    ImportSettings s = settings();
    s.headerRow = 2;
    const ImportPlan plan = StockImportPlanner::plan(sheet, s, {}, kClock);

    QStringList names;
    for (const ImportRow& r : plan.rows) {
        names.append(r.name);
        const bool total = r.errors == QStringList{QStringLiteral("Looks like a total row")};
        EXPECT_EQ(total, r.action == RowAction::skip) << r.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"Dolo 650", "TOTAL", "Grand total", "Sub total", "Subtotal", "Total 1,250",
                                  "Totals", "Net total"}));
    EXPECT_EQ(plan.rows[0].row, 4);
    EXPECT_EQ(plan.rows[1].row, 7);
    EXPECT_EQ(plan.skipped, 5);
}

// Only the name column is mapped here. A header made of the single word Name is then not enough to
// mark the second row as a repeat, so that row is planned, as a skip.
TEST(StockImportPlannerTest, singleNamedColumnHeaderNeverMakesARepeat) {
    SheetTable sheet;
    sheet.rows = {SheetRow{textCell("Name")}, SheetRow{textCell("Name")}};
    ImportSettings s = settings();
    s.columns = {{F::name, 0}};
    const ImportPlan plan = StockImportPlanner::plan(sheet, s, {}, kClock);
    ASSERT_EQ(plan.rows.size(), 1);
    EXPECT_EQ(plan.rows[0].action, RowAction::skip);
}

TEST(StockImportPlannerTest, readsAtMostTheRowLimitCountingRowsWithErrors) {
    // Error rows count toward rowLimit, while the blank row and repeated header added every 1000
    // rows do not. Exactly rowLimit rows come out either way, and truncated is set only when the
    // sheet held more.
    for (const int dataRows : {StockImportPlanner::rowLimit, StockImportPlanner::rowLimit + 1}) {
        QList<SheetRow> rows;
        for (int i = 0; i < dataRows; ++i) {
            rows.append(i % 2 == 0 ? item(QStringLiteral("Med %1").arg(i), "", "B", "1")
                                   : item("", "", "B", "1")); // an error row counts too
            if (i % 1000 == 0) {
                rows.append(SheetRow{});
                rows.append(headerLine());
            }
        }
        const ImportPlan plan = planOf(rows);
        EXPECT_EQ(plan.rows.size(), StockImportPlanner::rowLimit);
        EXPECT_EQ(plan.truncated, dataRows > StockImportPlanner::rowLimit);
    }
}

TEST(StockImportPlannerTest, newProductTakesEachDetailFromItsFirstBatchRowThatHasIt) {
    // Adds the shared name, batch, quantity and expiry to the given cells. Since insert keeps
    // existing keys, none of the extra cells are overwritten.
    const auto batch = [](const QString& no, std::map<F, QString> more) {
        more.insert({{F::name, QStringLiteral("Azee 500")},
                     {F::batchNo, no},
                     {F::quantity, QStringLiteral("1")},
                     {F::expiryDate, QStringLiteral("12/27")}});
        return line(more);
    };
    // Each product detail comes from the first row that has it. Cipla and Strips come from A1. The
    // category, barcode, pack size 15 and low stock 5 come from A2, so A3's 9 is ignored. The
    // notes come from A3. The category antibiotics becomes Antibiotic, and the barcode loses its
    // space. The purchase rate stays per batch: 60 for A2 and 0 for A1.
    const ImportPlan plan = planOf({
        batch("A1", {{F::manufacturer, "Cipla"}, {F::unit, "Strips"}}),
        batch("A2", {{F::manufacturer, "Cipla Ltd"},
                     {F::category, "antibiotics"},
                     {F::unit, "strip of 15's"},
                     {F::lowStock, "5"},
                     {F::barcode, "8901 2345"},
                     {F::purchaseRate, "60"}}),
        batch("A3", {{F::category, "Analgesic"}, {F::notes, "Azithromycin"}, {F::lowStock, "9"}}),
    });
    ASSERT_EQ(plan.stockRows.size(), 3u);
    for (const StockImportRow& row : plan.stockRows) {
        EXPECT_EQ(row.medicine.name, QStringLiteral("Azee 500"));
        EXPECT_EQ(row.medicine.brand, QStringLiteral("Cipla"));
        EXPECT_EQ(row.medicine.category, QStringLiteral("Antibiotic"));
        EXPECT_EQ(row.medicine.barcode, QStringLiteral("89012345"));
        EXPECT_EQ(row.medicine.packSize, 15);
        EXPECT_EQ(row.medicine.lowStockThreshold, 5);
        EXPECT_EQ(row.medicine.notes, QStringLiteral("Azithromycin"));
        EXPECT_EQ(row.medicine.unit, QStringLiteral("Strips"));
    }
    EXPECT_EQ(plan.stockRows[1].medicine.purchasePrice, 60.0);
    EXPECT_EQ(plan.stockRows[0].medicine.purchasePrice, 0.0);
}

struct ReadCase {
    const char* label;
    std::map<F, QString> cells;
    QStringList errors;
    QStringList warnings;
};

TEST(StockImportPlannerTest, readingReportsErrorsAndWarningsPerRow) {
    // Each case overrides cells of a valid Dolo 650 row, which is planned alone with zero
    // quantities kept. Any error turns the row into a skip, and withWarnings counts only rows that
    // have warnings and no errors. Quoted texts in messages have repeated spaces collapsed. An
    // expiry of 05/2026 ends on 31 May 2026, which has already passed, and a mfg date of that same
    // day is not before it.
    const QString longName(256, QLatin1Char('n'));
    const std::vector<ReadCase> cases{
        {"plain", {}, {}, {}},
        {"missing name", {{F::name, ""}}, {"Medicine name is missing"}, {}},
        {"long name", {{F::name, longName}}, {"Medicine name is longer than 255 characters"}, {}},
        {"long batch",
         {{F::batchNo, QString(65, QLatin1Char('b'))}},
         {"Batch no. is longer than 64 characters"},
         {}},
        {"missing expiry", {{F::expiryDate, " "}}, {"Expiry date is missing"}, {}},
        {"bad expiry",
         {{F::expiryDate, "soon  now"}},
         {"Expiry date \"soon now\" not understood (use e.g. 31/12/2027 or 12/27)"},
         {}},
        {"bad quantity", {{F::quantity, "lots"}}, {"Quantity \"lots\" is not a number"}, {}},
        {"errors add up",
         {{F::name, ""}, {F::quantity, ""}},
         {"Medicine name is missing", "Quantity is missing"},
         {}},
        {"expired", {{F::expiryDate, "31/05/2026"}}, {}, {"Already expired"}},
        {"expires today", {{F::expiryDate, "15/06/2026"}}, {}, {}},
        {"rounded barcode",
         {{F::barcode, "8.90123E+12"}},
         {},
         {"Barcode \"8.90123E+12\" was rounded by Excel (format the column as Text); left blank"}},
        {"long barcode",
         {{F::barcode, QString(65, QLatin1Char('1'))}},
         {},
         {"Barcode is longer than 64 characters; left blank"}},
        {"unknown unit", {{F::unit, "Kg  bag"}}, {}, {"Unit \"Kg bag\" not recognised"}},
        {"low stock",
         {{F::lowStock, "few"}},
         {},
         {"Low-stock level \"few\" is not a whole number; using 10"}},
        {"prices",
         {{F::purchaseRate, "abc"}, {F::mrp, "-5"}},
         {},
         {"Purchase rate \"abc\" is not a price; left blank", "MRP \"-5\" is not a price; left blank"}},
        {"mfg equal to month-only expiry",
         {{F::expiryDate, "05/2026"}, {F::mfgDate, "31/05/2026"}},
         {},
         {"Already expired", "Mfg date is not before the expiry date; left blank"}},
        {"mfg in the future", {{F::mfgDate, "07/2026"}}, {}, {"Mfg date is in the future; left blank"}},
        {"mfg unreadable",
         {{F::mfgDate, "last year"}},
         {},
         {"Mfg date \"last year\" not understood; left blank"}},
        {"long maker",
         {{F::manufacturer, QString(300, QLatin1Char('m'))}},
         {},
         {"Manufacturer shortened to 255 characters"}},
        {"long notes",
         {{F::notes, QString(2001, QLatin1Char('x'))}},
         {},
         {"Notes shortened to 2000 characters"}},
    };
    for (const ReadCase& c : cases) {
        std::map<F, QString> cells{
            {F::name, "Dolo 650"}, {F::batchNo, "B1"}, {F::quantity, "10"}, {F::expiryDate, "12/27"}};
        for (const auto& [field, text] : c.cells)
            cells[field] = text;
        const ImportPlan plan = planOf({line(cells)}, settings(DuplicatePolicy::skip, false));
        ASSERT_EQ(plan.rows.size(), 1) << c.label;
        const ImportRow& row = plan.rows[0];
        EXPECT_EQ(row.errors, c.errors) << c.label;
        EXPECT_EQ(row.warnings, c.warnings) << c.label;
        EXPECT_EQ(row.action, c.errors.isEmpty() ? RowAction::newMedicine : RowAction::skip) << c.label;
        EXPECT_EQ(plan.withWarnings(), c.errors.isEmpty() && !c.warnings.isEmpty() ? 1 : 0) << c.label;
    }
}

// The month-only expiry 12/27 becomes 31/12/2027, and the month-only mfg 01/2026 becomes 1 January
// 2026. The rupee sign is ignored, and 10.125 is kept as 10.13.
TEST(StockImportPlannerTest, monthOnlyExpiryEndsTheMonthAndMfgDateIsKeptBeforeIt) {
    const ImportPlan plan = planOf({line({{F::name, "Dolo 650"},
                                          {F::quantity, "1"},
                                          {F::expiryDate, "12/27"},
                                          {F::mfgDate, "01/2026"},
                                          {F::purchaseRate, "₹ 10.125"},
                                          {F::mrp, "30"}})});
    ASSERT_EQ(plan.stockRows.size(), 1u);
    const Medicine& m = plan.stockRows[0].medicine;
    EXPECT_EQ(plan.rows[0].expiry, kDec27);
    EXPECT_EQ(m.mfgDate, localMidnight(QDate(2026, 1, 1)));
    EXPECT_EQ(m.purchasePrice, 10.13);
    EXPECT_EQ(m.sellingPrice, 30.0);
}

} // namespace

// Every row shares the same name and unit strings, as cells naming one workbook shared string do.
// Planning them must give the same rows as planning deep copies. Each row's name and warning must
// also share the first row's data. So the 100,000-space name is trimmed to Paracetamol 500, and
// the 5,000-character unit yields one shared warning for all 40 rows.
TEST(StockImportPlannerTest, aLongTextThatRowsShareIsReadOnceWithTheSameAnswer) {
    // A workbook hands every cell that names a shared string the same string.
    const QString name = QString(100'000, u' ') + QStringLiteral("Paracetamol   500");
    const QString unit = QString(5'000, u'x');
    // Copies into a new buffer, so the text stays equal but is no longer shared.
    const auto deepCopy = [](const QString& text) {
        return QString(text.constData(), text.size());
    };
    QList<SheetRow> shared;
    QList<SheetRow> copied;
    for (int r = 0; r < 40; ++r) {
        // Distinct batch numbers keep all 40 rows from being duplicates.
        const QString batch = QStringLiteral("B%1").arg(r);
        shared.append(line({{F::name, name},
                            {F::batchNo, batch},
                            {F::quantity, "10"},
                            {F::unit, unit},
                            {F::expiryDate, "12/27"}}));
        copied.append(line({{F::name, deepCopy(name)},
                            {F::batchNo, batch},
                            {F::quantity, "10"},
                            {F::unit, deepCopy(unit)},
                            {F::expiryDate, "12/27"}}));
    }
    const ImportPlan fromShared = planOf(shared);
    EXPECT_EQ(fromShared.rows, planOf(copied).rows);

    ASSERT_EQ(fromShared.rows.size(), 40);
    const ImportRow& first = fromShared.rows.first();
    EXPECT_EQ(first.name, "Paracetamol 500");
    EXPECT_EQ(first.warnings, QStringList{"Unit \"" + unit + "\" not recognised"});
    for (const ImportRow& row : fromShared.rows) {
        EXPECT_NE(row.action, RowAction::skip);
        EXPECT_TRUE(row.name.isSharedWith(first.name));
        ASSERT_EQ(row.warnings.size(), 1);
        EXPECT_TRUE(row.warnings.first().isSharedWith(first.warnings.first()));
    }
}

TEST(StockImportPlannerTest, aStoppedRunEndsWithoutAPlan) {
    // A stop requested before planning starts makes plan throw WorkStopped instead of returning a
    // plan.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(static_cast<void>(StockImportPlanner::plan(sheetOf({item("Dolo 650", "", "B1", "1")}),
                                                            settings(), {}, kClock, stop.get_token())),
                 WorkStopped);
}
