#include "domain/ProductStock.h"

#include "core/Clock.h"
#include "domain/MedicineStatus.h"

#include <QHash>

#include <algorithm>

ProductStock::ProductStock(QString productId, QList<Medicine> batches)
    : m_productId(std::move(productId))
    , m_batches(std::move(batches)) {
    Q_ASSERT(!m_batches.isEmpty());
}

QList<ProductStock> ProductStock::group(const QList<Medicine>& medicines) {
    QList<QString> keys;
    QHash<QString, QList<Medicine>> byKey;
    for (const Medicine& m : medicines) {
        const QString& key = m.productId.isEmpty() ? m.id : m.productId;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            keys.append(key);
            it = byKey.insert(key, {});
        }
        it->append(m);
    }

    QList<ProductStock> products;
    products.reserve(keys.size());
    for (const QString& key : keys) {
        QList<Medicine> batches = byKey.take(key);
        std::stable_sort(batches.begin(), batches.end(),
                         [](const Medicine& a, const Medicine& b) { return a.expiryDate < b.expiryDate; });
        products.append(ProductStock(key, std::move(batches)));
    }

    // Lower-cased code units, not locale collation: the order must not depend on the system locale.
    QList<QString> sortKeys;
    sortKeys.reserve(products.size());
    QList<qsizetype> order;
    order.reserve(products.size());
    for (qsizetype i = 0; i < products.size(); ++i) {
        sortKeys.append(products[i].name().toLower());
        order.append(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&sortKeys](qsizetype a, qsizetype b) { return sortKeys[a] < sortKeys[b]; });
    QList<ProductStock> sorted;
    sorted.reserve(products.size());
    for (qsizetype i : order)
        sorted.append(std::move(products[i]));
    return sorted;
}

QList<Medicine> ProductStock::inStock() const {
    QList<Medicine> result;
    for (const Medicine& m : m_batches) {
        if (m.quantity > 0)
            result.append(m);
    }
    return result;
}

qint64 ProductStock::totalQty() const {
    qint64 total = 0;
    for (const Medicine& m : m_batches)
        total += m.quantity;
    return total;
}

const Medicine& ProductStock::firstInStockOrFirst() const {
    for (const Medicine& m : m_batches) {
        if (m.quantity > 0)
            return m;
    }
    return first();
}

QDateTime ProductStock::nearestExpiry() const {
    return firstInStockOrFirst().expiryDate;
}

double ProductStock::currentMrp() const {
    return firstInStockOrFirst().sellingPrice;
}

ExpiryState ProductStock::worstExpiry(int warningDays, const Clock& clock) const {
    return worstExpiry(warningDays, clock.today());
}

ExpiryState ProductStock::worstExpiry(int warningDays, QDate today) const {
    bool anyExpiring = false;
    for (const Medicine& m : m_batches) {
        if (m.quantity <= 0)
            continue;
        const ExpiryState state = MedicineStatus::of(m, warningDays, today).state;
        if (state == ExpiryState::expired)
            return ExpiryState::expired;
        anyExpiring = anyExpiring || state == ExpiryState::expiring;
    }
    return anyExpiring ? ExpiryState::expiring : ExpiryState::ok;
}
