#pragma once

#include "core/Clock.h"
#include "data/models/StockImportRow.h"

#include <QDateTime>
#include <QEventLoop>
#include <QString>

#include <QCoroTask>

#include <vector>

// The stock rows the stock benchmarks and the raw references share, so both sides of a ratio work
// on the same data, and the wait for a task that they share.
namespace StockBenchRows {

// Runs the event loop until `task` has finished (benchmarks only: the app never nests loops).
inline void await(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
        loop.quit();
    };
    auto running = wrapper();
    if (!done)
        loop.exec();
}

// The stock view's shop: five batches to a product, six makers, five categories, expiries spread
// over four years from mid-2023, quantities 0 to 39.
inline std::vector<StockImportRow> shopRows(int batches, const QDateTime& stamp) {
    static const char* const kBrands[] = {"GSK", "Cipla", "Sun Pharma", "Micro Labs", "Abbott", "Mankind"};
    static const char* const kCategories[] = {"Fever", "Antibiotic", "Pain Relief / Analgesic", "Supplement",
                                              "Cardiac"};
    std::vector<StockImportRow> rows;
    rows.reserve(size_t(batches));
    for (int i = 0; i < batches; ++i) {
        const int product = i / 5;
        Medicine m{.id = QStringLiteral("b%1").arg(i),
                   .name = QStringLiteral("Medicine %1").arg(product),
                   .brand = QString::fromLatin1(kBrands[product % 6]),
                   .category = QString::fromLatin1(kCategories[product % 5]),
                   .batchNo = QStringLiteral("B%1").arg(i),
                   .barcode = QStringLiteral("890%1").arg(product, 7, 10, QLatin1Char('0')),
                   .quantity = (i * 7) % 40,
                   .unit = QStringLiteral("Tablets"),
                   .packSize = 10,
                   .lowStockThreshold = 10,
                   .purchasePrice = 12.5,
                   .sellingPrice = 20,
                   .expiryDate = QDateTime(QDate(2023, 6, 1).addDays((i * 37) % 1500), QTime(0, 0)),
                   .createdAt = stamp,
                   .updatedAt = stamp};
        rows.push_back(StockImportRow{.medicine = m, .productKey = QString::number(product)});
    }
    return rows;
}

// An import file's rows: `count` new batches, five to a product, each with opening stock.
inline std::vector<StockImportRow> importRows(int count) {
    std::vector<StockImportRow> rows;
    rows.reserve(size_t(count));
    const QDateTime stamp(QDate(2024, 3, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        const QString product = QString::number(i / 5);
        Medicine m{.id = QStringLiteral("batch-%1").arg(i),
                   .name = QStringLiteral("Medicine ") + product,
                   .brand = QStringLiteral("Maker"),
                   .category = QStringLiteral("Antibiotic"),
                   .batchNo = QStringLiteral("B%1").arg(i),
                   .quantity = 10 + i % 50,
                   .unit = QStringLiteral("Tablets"),
                   .packSize = 10,
                   .purchasePrice = 12.5,
                   .sellingPrice = 19.99,
                   .expiryDate = QDateTime(QDate(2025, 1, 1).addDays(i % 700), QTime(0, 0)),
                   .createdAt = stamp,
                   .updatedAt = stamp,
                   .hsn = QStringLiteral("3004"),
                   .gstRateBp = 1200};
        rows.push_back(StockImportRow{.medicine = m, .productKey = product});
    }
    return rows;
}

} // namespace StockBenchRows
