/*
 * Groups stock batches into products and answers product-level figures from one shared batch list.
 * groupInPlace() gives each batch a slot by product id (or its own id when that is empty) and
 * counting-sorts batches into slot order. It orders each slot by expiry and the slots by the
 * lower-cased name of their first batch. It rewrites the caller's list only when that order
 * differs, then gives each product a begin/end range into that list.
 */
#include "domain/ProductStock.h"

#include "core/Clock.h"
#include "domain/MedicineStatus.h"

#include <QHash>

#include <algorithm>
#include <vector>

// The delegated constructor leaves m_end at 0; the size is read from m_list in the body because
// the argument has already been moved from.
ProductStock::ProductStock(QString productId, QList<Medicine> batches)
    : ProductStock(std::move(productId), std::move(batches), 0, 0) {
    m_end = m_list.size();
    Q_ASSERT(!m_list.isEmpty());
}

ProductStock::ProductStock(QString productId, QList<Medicine> list, qsizetype begin, qsizetype end)
    : m_productId(std::move(productId))
    , m_list(std::move(list))
    , m_begin(begin)
    , m_end(end) {}

QList<ProductStock> ProductStock::group(const QList<Medicine>& medicines) {
    // The copy leaves the caller's list as it is; only the copy may be reordered.
    QList<Medicine> list = medicines;
    return groupInPlace(list);
}

QList<ProductStock> ProductStock::groupInPlace(QList<Medicine>& medicines) {
    const qsizetype n = medicines.size();
    // Reading through a const reference keeps operator[] from detaching the implicitly shared list
    // during the scans.
    const QList<Medicine>& rows = std::as_const(medicines);

    // Each batch's product slot, slots in order of first appearance.
    QList<QString> keys;
    QHash<QString, qsizetype> slotOfKey;
    std::vector<qsizetype> slotOf(static_cast<size_t>(n));
    std::vector<qsizetype> sizes;
    const QString* previousKey = nullptr;
    qsizetype previousSlot = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Medicine& m = rows[i];
        const QString& key = m.productId.isEmpty() ? m.id : m.productId;
        // A product's batches mostly come one after another: look up only where the product changes.
        if (!previousKey || key != *previousKey) {
            auto it = slotOfKey.find(key);
            if (it == slotOfKey.end()) {
                // Slots are numbered in order of first appearance; sizes counts each slot's
                // batches.
                it = slotOfKey.insert(key, keys.size());
                keys.append(key);
                sizes.push_back(0);
            }
            previousKey = &key;
            previousSlot = *it;
        }
        slotOf[size_t(i)] = previousSlot;
        ++sizes[size_t(previousSlot)];
    }

    // The batches of each slot together, in the order they came, then earliest expiry first.
    const auto slots = size_t(keys.size());
    // Prefix sums of the slot sizes: sizes {2,1} give starts {0,2,3}, the range of each slot in
    // order.
    std::vector<qsizetype> starts(slots + 1, 0);
    for (size_t s = 0; s < slots; ++s)
        starts[s + 1] = starts[s] + sizes[s];
    std::vector<qsizetype> order(static_cast<size_t>(n));
    {
        // A counting sort: each slot's cursor starts at its range start, so batches keep their
        // input order within a slot. Rows A,B,A give order {0,2,1}.
        std::vector<qsizetype> fill(starts.begin(), starts.end() - 1);
        for (qsizetype i = 0; i < n; ++i)
            order[size_t(fill[size_t(slotOf[size_t(i)])]++)] = i;
    }
    const auto byExpiry = [&rows](qsizetype a, qsizetype b) {
        return rows[a].expiryDate < rows[b].expiryDate;
    };
    for (size_t s = 0; s < slots; ++s) {
        const auto first = order.begin() + starts[s];
        const auto last = order.begin() + starts[s + 1];
        // The sorted check skips the stable sort when a slot already comes in expiry order.
        if (!std::is_sorted(first, last, byExpiry))
            std::stable_sort(first, last, byExpiry);
    }

    // Lower-cased code units, not locale collation: the order must not depend on the system locale.
    QList<QString> sortKeys;
    sortKeys.reserve(qsizetype(slots));
    std::vector<qsizetype> productOrder(slots);
    for (size_t s = 0; s < slots; ++s) {
        // The sort key is the name of the earliest-expiring batch, the one first() returns later.
        sortKeys.append(rows[order[size_t(starts[s])]].name.toLower());
        productOrder[s] = qsizetype(s);
    }
    // A stable sort lets equal names keep their order of first appearance.
    std::stable_sort(productOrder.begin(), productOrder.end(),
                     [&sortKeys](qsizetype a, qsizetype b) { return sortKeys[a] < sortKeys[b]; });

    // The stock store's query mostly gives product order already; then nothing moves.
    bool inOrder = true;
    // Checks whether the final sequence is just 0, 1, ..., n-1; if so, medicines is neither moved
    // nor detached.
    for (size_t s = 0, at = 0; inOrder && s < slots; ++s) {
        const auto p = size_t(productOrder[s]);
        for (qsizetype k = starts[p]; inOrder && k < starts[p + 1]; ++k)
            inOrder = order[size_t(k)] == qsizetype(at++);
    }
    if (!inOrder) {
        QList<Medicine> sorted;
        sorted.reserve(n);
        for (const qsizetype s : productOrder) {
            for (qsizetype k = starts[size_t(s)]; k < starts[size_t(s) + 1]; ++k)
                sorted.append(std::move(medicines[order[size_t(k)]]));
        }
        medicines = std::move(sorted);
    }

    QList<ProductStock> products;
    products.reserve(qsizetype(slots));
    qsizetype begin = 0;
    for (const qsizetype s : productOrder) {
        const qsizetype end = begin + sizes[size_t(s)];
        // Each product holds a copy of the same reordered list, with consecutive ranges following
        // productOrder.
        products.append(ProductStock(keys[s], medicines, begin, end));
        begin = end;
    }
    return products;
}

QList<Medicine> ProductStock::inStock() const {
    QList<Medicine> result;
    for (const Medicine& m : batches()) {
        if (m.quantity > 0)
            result.append(m);
    }
    return result;
}

// Negative quantities reduce the total, so isLowStock sees the net count.
qint64 ProductStock::totalQty() const {
    qint64 total = 0;
    for (const Medicine& m : batches())
        total += m.quantity;
    return total;
}

// The fallback to first() when nothing is in stock means nearestExpiry and currentMrp always have
// a batch to read.
const Medicine& ProductStock::firstInStockOrFirst() const {
    for (const Medicine& m : batches()) {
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

// Batches without stock are ignored. The first expired batch in stock ends the scan, since nothing
// ranks worse.
ExpiryState ProductStock::worstExpiry(int warningDays, QDate today) const {
    bool anyExpiring = false;
    for (const Medicine& m : batches()) {
        if (m.quantity <= 0)
            continue;
        const ExpiryState state = MedicineStatus::of(m, warningDays, today).state;
        if (state == ExpiryState::expired)
            return ExpiryState::expired;
        anyExpiring = anyExpiring || state == ExpiryState::expiring;
    }
    return anyExpiring ? ExpiryState::expiring : ExpiryState::ok;
}
