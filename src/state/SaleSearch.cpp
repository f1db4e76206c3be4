/*
 * Lower-cases the first batch's name, brand and barcode of each product once, then scans them in
 * order for each query, stopping at the limit.
 */
#include "state/SaleSearch.h"

SaleSearch::SaleSearch(const QList<ProductStock>& products) {
    m_keys.reserve(products.size());
    for (const ProductStock& p : products) {
        const Medicine& first = p.first();
        m_keys.append(Keys{first.name.toLower(), first.brand.toLower(), first.barcode.toLower()});
    }
}

QList<qsizetype> SaleSearch::matches(const QString& query, int limit) const {
    QList<qsizetype> out;
    const QString q = query.trimmed().toLower();
    if (q.isEmpty() || limit < 1)
        return out;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const Keys& k = m_keys[i];
        // The barcode must match exactly, so "ab" does not hit barcode "abc"; name and brand
        // accept any substring.
        if (k.name.contains(q) || k.brand.contains(q) || k.barcode == q) {
            out.append(i);
            if (out.size() >= limit)
                break;
        }
    }
    return out;
}
