/*
 * Times how long stock import planning and column guessing take on large generated inputs. A shop
 * of 50,000 batches, a 10,000-row sheet and the settings that map its eight columns are built
 * once, outside the timing loop. The plan is then timed against them. A separate benchmark times
 * header-row and column guessing on a 500-column sheet. One fixed clock supplies the stored
 * batches' stamps and the planner's present time, so every run sees the same dates.
 */
#include "core/Clock.h"
#include "core/Dates.h"
#include "services/import/ColumnGuesser.h"
#include "services/import/StockImportPlanner.h"

#include <benchmark/benchmark.h>

// Planning is run again on every choice the user changes in the import wizard, so a plan of the
// largest sheet the import takes (10,000 rows) against a large shop's stock (50,000 batches) must
// stay interactive. The rows mix new medicines, new batches of stored ones and repeats of stored
// batches. The guesses run on a 500-column sheet, the widest the wizard is expected to meet.
namespace {

// With five batches to each product, the stock holds 10,000 × 5 = 50,000 batches.
constexpr int kProducts = 10'000;
constexpr int kBatchesPerProduct = 5;
constexpr int kRows = 10'000;

const char* const kMakers[] = {"Cipla Ltd",  "Sun Pharma",   "Mankind Pharma",     "Dr. Reddy's Laboratories",
                               "Lupin",      "Abbott India", "Alkem Laboratories", "Torrent Pharma",
                               "Micro Labs", "Intas"};
const char* const kUnits[] = {"Strips", "Bottles", "Tubes", "Injections", "Tablets"};

// Built on first use and shared, so the stock's stamps and every plan use the same instant.
const FixedClock& clock() {
    static const FixedClock instance(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    return instance;
}

QString productName(int p) {
    // The strength cycles through thirteen values from 50 to 650 mg: product 14 gives 14 % 13 = 1,
    // so "Medicine 14 100 mg".
    return QStringLiteral("Medicine %1 %2 mg").arg(p).arg(50 * (p % 13 + 1));
}

QList<Medicine> stockOf() {
    QList<Medicine> stock;
    stock.reserve(kProducts * kBatchesPerProduct);
    for (int p = 0; p < kProducts; ++p) {
        for (int b = 0; b < kBatchesPerProduct; ++b) {
            // Each product's batches are numbered B<p>X0 to B<p>X4, with expiries on the 28th of
            // January to May 2027.
            stock.append(Medicine{.id = QStringLiteral("b%1-%2").arg(p).arg(b),
                                  .productId = QStringLiteral("p%1").arg(p),
                                  .name = productName(p),
                                  .brand = QString::fromLatin1(kMakers[p % 10]),
                                  .category = QStringLiteral("Antibiotic"),
                                  .batchNo = QStringLiteral("B%1X%2").arg(p).arg(b),
                                  .barcode = {},
                                  .quantity = 20,
                                  .unit = QString::fromLatin1(kUnits[p % 5]),
                                  .packSize = 10,
                                  .lowStockThreshold = 10,
                                  .purchasePrice = 20,
                                  .sellingPrice = 30,
                                  .mfgDate = std::nullopt,
                                  .expiryDate = localMidnight(QDate(2027, 1 + b, 28)),
                                  .notes = {},
                                  .createdAt = clock().now(),
                                  .updatedAt = clock().now(),
                                  .isDeleted = false,
                                  .hsn = {},
                                  .gstRateBp = std::nullopt});
        }
    }
    return stock;
}

// Columns: name, maker, batch, quantity, unit, expiry, MRP, purchase rate; cells as a CSV gives them.
SheetTable sheetOf() {
    SheetTable sheet;
    sheet.rows.append(SheetRow{QStringLiteral("Item Name"), QStringLiteral("Company"),
                               QStringLiteral("Batch"), QStringLiteral("Qty"), QStringLiteral("Pack"),
                               QStringLiteral("Expiry"), QStringLiteral("MRP"), QStringLiteral("Rate")});
    for (int i = 0; i < kRows; ++i) {
        // Rows cycle through three kinds. Kind 0 names a medicine not in stock. Kind 1 names a
        // stored product with a new batch N<i>. Kind 2 repeats one of that product's stored
        // batches, written in lower case.
        const int kind = i % 3;
        // Since 7 and 10,000 share no factor, the 10,000 rows reach each product exactly once: for
        // example, i = 1430 gives 10,010 % 10,000 = 10.
        const int p = (i * 7) % kProducts;
        const QString name = kind == 0 ? QStringLiteral("New Medicine %1").arg(i / 2) : productName(p);
        const QString batch = kind == 2 ? QStringLiteral("b%1x%2").arg(p).arg(i % kBatchesPerProduct)
                                        : QStringLiteral("N%1").arg(i);
        // The maker is upper-cased, unlike the stored maker. The expiry is month/year, for example
        // "02/28" for i = 13. Every MRP carries a currency sign and a thousands separator, as text
        // cells from a CSV would.
        sheet.rows.append(SheetRow{name, QString::fromLatin1(kMakers[p % 10]).toUpper(), batch,
                                   QString::number(i % 50 + 1), QString::fromLatin1(kUnits[p % 5]),
                                   QStringLiteral("%1/28").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("₹ 1,234.50"), QStringLiteral("99.5")});
    }
    return sheet;
}

ImportSettings settingsOf() {
    ImportSettings settings;
    settings.headerRow = 0;
    // Each field points at the column index in sheetOf's header order.
    settings.columns = {{ImportField::name, 0},    {ImportField::manufacturer, 1},
                        {ImportField::batchNo, 2}, {ImportField::quantity, 3},
                        {ImportField::unit, 4},    {ImportField::expiryDate, 5},
                        {ImportField::mrp, 6},     {ImportField::purchaseRate, 7}};
    settings.duplicatePolicy = DuplicatePolicy::addQuantity;
    return settings;
}

void BM_PlanTenThousandRowsAgainstFiftyThousandBatches(benchmark::State& state) {
    const QList<Medicine> stock = stockOf();
    const SheetTable sheet = sheetOf();
    const ImportSettings settings = settingsOf();
    ImportPlan plan;
    // The plan is kept from each iteration, so the counters below describe the last run.
    for (auto _ : state) {
        plan = StockImportPlanner::plan(sheet, settings, stock, clock());
        benchmark::DoNotOptimize(plan);
    }
    state.counters["newMedicines"] = plan.newMedicines;
    state.counters["newBatches"] = plan.newBatches;
    state.counters["additions"] = plan.stockAdditions;
    state.counters["skipped"] = plan.skipped;
}
BENCHMARK(BM_PlanTenThousandRowsAgainstFiftyThousandBatches)->Unit(benchmark::kMillisecond);

// 500 columns: headers cycle through real column names and unknown words, under a title and an
// empty row, with 30 rows of values.
SheetTable wideSheet() {
    const QStringList headers{"Item Name", "Mfr",  "Batch No.", "Cl. Qty", "Exp Dt", "M.R.P.",     "P.Rate",
                              "Remarks",   "Free", "Disc %",    "GST",     "Sr",     "Total Value"};
    SheetTable sheet;
    // A title row and an empty row sit above the header, so the guess must look past them.
    sheet.rows.append(SheetRow{QStringLiteral("Stock statement")});
    sheet.rows.append(SheetRow{});
    SheetRow header;
    // The first thirteen headers use the names as they are; later ones add the column number, so
    // column 13 is "Item Name13" and column 27 is "Mfr27".
    for (int c = 0; c < 500; ++c)
        header.append(headers.at(c % headers.size()) + (c < headers.size() ? QString() : QString::number(c)));
    sheet.rows.append(header);
    for (int r = 0; r < 30; ++r) {
        SheetRow row;
        // Every third column holds text; the rest hold the integer r × c.
        for (int c = 0; c < 500; ++c)
            row.append(c % 3 == 0 ? CellValue(QStringLiteral("Text %1").arg(r)) : CellValue(qint64(r * c)));
        sheet.rows.append(row);
    }
    return sheet;
}

void BM_GuessHeaderAndColumnsOfWideSheet(benchmark::State& state) {
    const SheetTable sheet = wideSheet();
    for (auto _ : state) {
        const int headerRow = ColumnGuesser::guessHeaderRow(sheet);
        ColumnMap columns = ColumnGuesser::guessColumns(sheet, headerRow);
        benchmark::DoNotOptimize(columns);
    }
}
BENCHMARK(BM_GuessHeaderAndColumnsOfWideSheet)->Unit(benchmark::kMillisecond);

} // namespace
