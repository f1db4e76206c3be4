/*
 * Builds a day's stock valuation. Rows above 0 units are sorted once by lower-cased name, then by
 * expiry key. Each row is then added to the total and to either expired or sellable; sellable rows
 * also go to their category and, within the window, to expiring. The expiry keys computed for
 * sorting are reused for the expiring and expired lists, and categories are ordered by MRP value
 * last.
 */
#include "domain/reports/StockValuation.h"

#include "core/Dates.h"
#include "domain/reports/ExpiryOrder.h"

#include <QHash>

#include <algorithm>

namespace {

// The valuation's row order, with each row's keys worked out once.
struct NameOrder {
    QString name; // lower-cased
    qint64 expiry = 0;
    // Points into the caller's rows and is used only during build.
    const StockRow* row = nullptr;
};

} // namespace

StockValuation StockValuation::build(std::span<const StockRow> rows, const QDateTime& day, int windowDays) {
    std::vector<NameOrder> order;
    order.reserve(rows.size());
    for (const StockRow& row : rows) {
        if (row.qty > 0)
            order.push_back({row.name.toLower(), ExpiryOrder::key(row.expiry), &row});
    }
    std::stable_sort(order.begin(), order.end(), [](const NameOrder& a, const NameOrder& b) {
        // Case-sensitive comparison of the lowered names, so the order goes by UTF-16 code unit.
        if (const int c = QString::compare(a.name, b.name, Qt::CaseSensitive); c != 0)
            return c < 0;
        return a.expiry < b.expiry;
    });

    StockValuation v;
    v.day = dateOnly(day);
    v.windowDays = windowDays;
    v.rows.reserve(order.size());
    QHash<QString, size_t> categoryAt;
    ExpiryOrder expiringOrder;
    ExpiryOrder expiredOrder;
    for (const NameOrder& entry : order) {
        const StockRow& row = *entry.row;
        v.rows.push_back(row);
        v.total.add(row);
        const qint64 d = row.daysLeft(v.day);
        if (d < 0) {
            v.expired.add(row);
            expiredOrder.add(row, entry.expiry);
            continue;
        }
        v.sellable.add(row);
        const QString label = row.categoryLabel();
        // Index into categories, so a label met again adds to its first entry.
        auto at = categoryAt.find(label);
        if (at == categoryAt.end()) {
            at = categoryAt.insert(label, v.categories.size());
            v.categories.push_back(CategoryValue{label, {}});
        }
        v.categories[*at].value.add(row);
        // Days left from 0 to windowDays inclusive: with a window of 30, a row 30 days out is
        // expiring.
        if (d <= windowDays) {
            v.expiring.add(row);
            expiringOrder.add(row, entry.expiry);
        }
    }
    v.expiringRows = std::move(expiringOrder).sorted();
    v.expiredRows = std::move(expiredOrder).sorted();
    std::stable_sort(v.categories.begin(), v.categories.end(),
                     [](const CategoryValue& a, const CategoryValue& b) {
                         if (a.value.mrpValuePaise != b.value.mrpValuePaise)
                             return a.value.mrpValuePaise > b.value.mrpValuePaise;
                         return a.label < b.label;
                     });
    return v;
}
