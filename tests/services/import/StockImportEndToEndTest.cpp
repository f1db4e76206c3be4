/*
 * Runs one workbook fixture through the whole stock import and checks that each stage agrees with
 * the next. SpreadsheetReader reads the workbook, ColumnGuesser picks the header row and the
 * columns, and StockImportPlanner plans the rows against two batches already stored.
 * MedicineRepository::importStock then writes the plan. The counts the plan reports are compared
 * with what the store says it created and with the rows and quantities left in the database.
 */
#include "core/Clock.h"
#include "core/Dates.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "services/import/ColumnGuesser.h"
#include "services/import/SpreadsheetReader.h"
#include "services/import/StockImportPlanner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a stored batch of 20 units. That is why Crocin C1, which no sheet row names, still reads
// 20 at the end, and why DL100 reaches 30 once the sheet adds 10.
Medicine stockBatch(const QString& id, const QString& name, const QString& brand, const QString& batchNo,
                    QDate expiry, const QDateTime& now) {
    return Medicine{.id = id,
                    .productId = {},
                    .name = name,
                    .brand = brand,
                    .category = QStringLiteral("Pain Relief / Analgesic"),
                    .batchNo = batchNo,
                    .barcode = {},
                    .quantity = 20,
                    .unit = QStringLiteral("Strips"),
                    .packSize = 15,
                    .lowStockThreshold = 10,
                    .purchasePrice = 24.5,
                    .sellingPrice = 33.6,
                    .mfgDate = std::nullopt,
                    .expiryDate = localMidnight(expiry),
                    .notes = {},
                    .createdAt = now,
                    .updatedAt = now,
                    .isDeleted = false,
                    .hsn = {},
                    .gstRateBp = std::nullopt};
}

// Returns the table's row count, or -1 when the query yields no row. The table name goes straight
// into the SQL text, so only fixed table names are passed.
qint64 rowsIn(SqliteConnection& conn, std::string_view table) {
    SqliteStatement st = conn.prepare(std::string("SELECT COUNT(*) FROM ") + std::string(table));
    return st.step() ? st.int64(0) : -1;
}

// A shop's closing-stock workbook goes through every import stage: read, header and columns guessed,
// planned against the stored stock, and written by the stock store.
TEST(StockImportEndToEndTest, workbookIsGuessedPlannedAndStored) {
    QFile file(
        QStringLiteral(QUILLORA_SOURCE_DIR "/tests/services/import/fixtures/openpyxl-stock-list.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<SheetTable> sheets = SpreadsheetReader::read(file.readAll(), file.fileName());
    ASSERT_EQ(sheets.size(), 1);
    const SheetTable& sheet = sheets.first();

    ImportSettings settings;
    settings.headerRow = ColumnGuesser::guessHeaderRow(sheet);
    // The index counts from zero, so 2 is the third row of the sheet.
    ASSERT_EQ(settings.headerRow, 2);
    settings.columns = ColumnGuesser::guessColumns(sheet, settings.headerRow);
    const ColumnMap expectedColumns{{ImportField::name, 1},    {ImportField::manufacturer, 2},
                                    {ImportField::batchNo, 3}, {ImportField::expiryDate, 4},
                                    {ImportField::unit, 5},    {ImportField::quantity, 6},
                                    {ImportField::mrp, 7},     {ImportField::purchaseRate, 8}};
    ASSERT_EQ(settings.columns, expectedColumns);
    // With addQuantity, the DL100 row adds to the stored batch instead of being skipped. The
    // repeated Azithral batch merges into its first planned row.
    settings.duplicatePolicy = DuplicatePolicy::addQuantity;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SqliteConnection conn(dir.filePath(QStringLiteral("stock.db")));
    Schema::prepare(conn);
    // A fixed clock keeps creation times and expiry checks the same on every run. On this day the
    // stored expiries in 2027 have not yet passed.
    const FixedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    MedicineRepository::insert(
        conn, stockBatch("b-dolo", "Dolo 650", "Micro Labs Ltd", "DL100", QDate(2027, 6, 30), clock.now()),
        clock);
    MedicineRepository::insert(
        conn, stockBatch("b-crocin", "Crocin 650", "GSK", "C1", QDate(2027, 1, 31), clock.now()), clock);
    // getAll gives a std::vector while plan takes a QList, hence the copy.
    const std::vector<Medicine> stored = MedicineRepository::getAll(conn);
    const QList<Medicine> stock(stored.begin(), stored.end());

    const ImportPlan plan = StockImportPlanner::plan(sheet, settings, stock, clock);
    QList<RowAction> actions;
    for (const ImportRow& row : plan.rows)
        actions.append(row.action);
    // Dolo DL101 joins the stored Dolo; DL100 adds to its stored batch; Azithral is new with two batches and
    // a repeat of the first; Pan has 0 units; the repeated header is passed over; the total is skipped.
    EXPECT_EQ(actions, (QList<RowAction>{RowAction::newBatch, RowAction::addStock, RowAction::newMedicine,
                                         RowAction::newBatch, RowAction::skip, RowAction::newMedicine,
                                         RowAction::addStock, RowAction::skip}));
    EXPECT_EQ(plan.newMedicines, 2);
    EXPECT_EQ(plan.newBatches, 2);
    EXPECT_EQ(plan.stockAdditions, 2);
    EXPECT_EQ(plan.skipped, 2);
    EXPECT_EQ(plan.zeroQuantity, 1);
    // Five rows reach the store: DL101, the DL100 addition, the two Azithral batches and Shelcal.
    // The merged Azithral repeat adds to its planned row instead of making a row of its own, and
    // skipped rows make none.
    ASSERT_EQ(plan.stockRows.size(), 5u);

    const qint64 productsBefore = rowsIn(conn, "products");
    const qint64 batchesBefore = rowsIn(conn, "batches");
    const StockImportResult result = MedicineRepository::importStock(conn, plan.stockRows, {}, clock);
    QCoreApplication::processEvents();

    EXPECT_EQ(result.productsCreated, plan.newMedicines);
    // Each new medicine brings its first batch, so 2 new medicines plus 2 further batches make 4
    // created batches. Only DL100 is restocked.
    EXPECT_EQ(result.batchesCreated, plan.newMedicines + plan.newBatches);
    EXPECT_EQ(result.batchesRestocked, 1);
    // The total is 30 for the new DL101, 10 added to DL100, 16 for AZ1 after the repeat merged in,
    // 8 for AZ2 and 15 for Shelcal, 79 units in all.
    EXPECT_EQ(result.unitsAdded, 30 + 10 + 16 + 8 + 15);
    EXPECT_EQ(rowsIn(conn, "products"), productsBefore + plan.newMedicines);
    EXPECT_EQ(rowsIn(conn, "batches"), batchesBefore + plan.newMedicines + plan.newBatches);

    std::map<QString, int> quantities; // "name batch" → units
    for (const Medicine& m : MedicineRepository::getAll(conn))
        quantities[m.name + QLatin1Char(' ') + m.batchNo] = m.quantity;
    const std::map<QString, int> expected{{"Azithral 500 AZ1", 16}, {"Azithral 500 AZ2", 8},
                                          {"Crocin 650 C1", 20},    {"Dolo 650 DL100", 30},
                                          {"Dolo 650 DL101", 30},   {"Shelcal 500 S1", 15}};
    EXPECT_EQ(quantities, expected);
}

} // namespace
