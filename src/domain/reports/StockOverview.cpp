/*
 * Computes the reports overview's category table, its expired-stock value and the table's largest
 * count, each in a single pass over lists the caller supplies.
 */
#include "domain/reports/StockOverview.h"

#include "domain/Medicine.h"
#include "domain/MedicineStatus.h"
#include "domain/ProductStock.h"

#include <QHash>

#include <algorithm>

QList<CategoryCount> StockOverview::byCategory(const QList<ProductStock>& products) {
    QList<CategoryCount> table;
    // Maps each label to its row in the table, so a repeated label bumps that row's count in
    // place.
    QHash<QString, qsizetype> at;
    for (const ProductStock& product : products) {
        QString label = product.category().trimmed();
        if (label.isEmpty())
            label = QStringLiteral("Uncategorised");
        const auto found = at.constFind(label);
        if (found != at.constEnd()) {
            ++table[*found].count;
            continue;
        }
        at.insert(label, table.size());
        table.append({std::move(label), 1});
    }
    // Descending by count: counts 2, 5, 2 become 5, 2, 2.
    std::stable_sort(table.begin(), table.end(),
                     [](const CategoryCount& a, const CategoryCount& b) { return a.count > b.count; });
    return table;
}

double StockOverview::expiredStockValue(const QList<Medicine>& rows, int warningDays, QDate today) {
    double value = 0;
    for (const Medicine& row : rows)
        if (MedicineStatus::of(row, warningDays, today).state == ExpiryState::expired)
            value += row.stockValue();
    return value;
}

qint64 StockOverview::largest(const QList<CategoryCount>& categories) {
    // Starts at 0, so an empty list or all-zero counts give 0.
    qint64 most = 0;
    for (const CategoryCount& category : categories)
        most = std::max(most, category.count);
    return most;
}
