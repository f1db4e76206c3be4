#pragma once

#include <QDate>
#include <QList>
#include <QString>

class ProductStock;
struct Medicine;

// One entry of the overview's category table: a category and the number of products under it.
struct CategoryCount {
    QString label;
    qint64 count = 0;

    bool operator==(const CategoryCount&) const = default;
};

// The figures of the reports overview and its PDF, taken from the stock view's lists. Amounts are
// real rupees, as the stock view gives them; the screen and the PDF format them with the user's
// currency symbol.
struct StockOverview {
    qsizetype products = 0;
    double stockValue = 0;
    int expiringCount = 0;
    int expiredCount = 0;
    int lowStockCount = 0;
    double expiredValue = 0;
    QList<CategoryCount> categories;

    // Products per category of their first batch (trimmed; "Uncategorised" when blank), most
    // products first; categories with as many products keep the order they were first met in.
    [[nodiscard]] static QList<CategoryCount> byCategory(const QList<ProductStock>& products);
    // The stock value of the batch rows that have expired by `today` (rows at 0 units add nothing).
    [[nodiscard]] static double expiredStockValue(const QList<Medicine>& rows, int warningDays, QDate today);
    // The largest count of the table, 0 for none.
    [[nodiscard]] static qint64 largest(const QList<CategoryCount>& categories);
};
