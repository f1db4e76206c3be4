/*
 * Keeps an in-memory snapshot of all medicine batches for the inventory screens and answers their
 * queries from it. load runs the repository query on the database helper and builds a Snapshot:
 * batches grouped into products, lower-cased search text, each product's earliest in-stock expiry,
 * per-batch expiry days and an id index. The whole snapshot is swapped in at once. Every write
 * goes to the repository and then awaits load, so the snapshot is replaced, never edited.
 * visibleProducts combines query, filter and today's date, and keeps its last result so that a
 * longer query scans fewer products.
 */
#include "state/MedicineProvider.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "domain/ProductKey.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <array>
#include <exception>
#include <span>

namespace {

// A query containing this character could match across two fields of the joined text, so
// matchesQuery checks such queries batch by batch instead.
constexpr QChar kFieldSeparator = u'\n';

// A product's searchable text: each batch's fields, each followed by the separator. A field equal
// to the previous batch's same field (the product's name, maker, barcode and category always are)
// is left out: a query without the separator matches the text just the same.
QString searchTextOf(std::span<const Medicine> batches) {
    // Two passes: the first sums the lengths so the string is allocated once, and the second
    // appends. Only the batch just before is compared, so a value that returns after a different
    // one is written again. Example: two batches differing only in batch number give the first's
    // five fields, then only the second's batch number.
    constexpr auto fields = std::to_array(
        {&Medicine::name, &Medicine::brand, &Medicine::batchNo, &Medicine::barcode, &Medicine::category});
    const Medicine* previous = nullptr;
    qsizetype size = 0;
    for (const Medicine& m : batches) {
        for (const auto field : fields) {
            if (!previous || m.*field != previous->*field)
                size += (m.*field).size() + 1;
        }
        previous = &m;
    }
    QString text;
    text.reserve(size);
    previous = nullptr;
    for (const Medicine& m : batches) {
        for (const auto field : fields) {
            if (!previous || m.*field != previous->*field) {
                text += m.*field;
                text += kFieldSeparator;
            }
        }
        previous = &m;
    }
    return text;
}

// The caller has already lower-cased `q`; each field is lowered here before the substring test.
bool batchMatches(const Medicine& m, const QString& q) {
    for (const QString* field : {&m.name, &m.brand, &m.batchNo, &m.barcode, &m.category}) {
        if (field->toLower().contains(q))
            return true;
    }
    return false;
}

// Rethrows the stored exception only to read its message for the log.
void logFailure(const char* what, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[MedicineProvider]" << what << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[MedicineProvider]" << what << "failed";
    }
}

} // namespace

MedicineProvider::MedicineProvider(DatabaseHelper& db, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_clock(clock)
    , m_repository(db, clock) {}

MedicineProvider::~MedicineProvider() = default;

QCoro::Task<> MedicineProvider::load() {
    const QPointer<MedicineProvider> self(this);
    // The counter lets overlapping loads keep the loading state until the last one ends. The first
    // emit lets screens show that loading has started.
    ++m_runningLoads;
    Q_EMIT changed();
    try {
        Snapshot loaded = co_await m_db.run(
            [](SqliteConnection& conn) { return buildSnapshot(MedicineRepository::getAllList(conn)); });
        // The provider was destroyed while the query ran, so no member may be touched.
        if (!self)
            co_return;
        m_data = std::move(loaded);
        // Counts successful loads only; visibleProducts uses it to tell when its remembered result
        // belongs to an older snapshot.
        ++m_loadNumber;
    } catch (...) {
        if (!self)
            co_return;
        // Keep what the screens show; a spinner that never ends would be worse than stale rows.
        logFailure("load", std::current_exception());
    }
    --m_runningLoads;
    m_anyLoadEnded = true;
    // A hold that was released while loads were running ends with the last load, whether that load
    // succeeded or failed.
    if (m_runningLoads == 0 && m_hold == Hold::untilLoadsEnd)
        m_hold = Hold::none;
    Q_EMIT changed();
}

// Holding always sets `held`. Releasing while loads are still running becomes `untilLoadsEnd`,
// which load clears. Releasing when nothing was held changes nothing but still emits.
void MedicineProvider::holdLoading(bool hold) {
    if (hold)
        m_hold = Hold::held;
    else if (m_hold == Hold::held)
        m_hold = m_runningLoads > 0 ? Hold::untilLoadsEnd : Hold::none;
    Q_EMIT changed();
}

MedicineProvider::Snapshot MedicineProvider::buildSnapshot(QList<Medicine> medicines) {
    // Grouping reorders `medicines` so that each product's batches form one run starting at its
    // offset. expiryDays and batchIndex are built afterwards, so their positions match that order.
    QList<ProductStock> products = ProductStock::groupInPlace(medicines);

    // A local date-time's day costs a time-zone conversion: one per batch, here, and none later.
    QList<QDate> expiryDays;
    expiryDays.reserve(medicines.size());
    QHash<QString, qsizetype> batchIndex;
    batchIndex.reserve(medicines.size());
    for (qsizetype i = 0; i < medicines.size(); ++i) {
        const Medicine& m = std::as_const(medicines)[i];
        expiryDays.append(m.expiryDate.date());
        batchIndex.insert(m.id, i);
    }

    QHash<QString, qint64> qty;
    qty.reserve(products.size());
    QList<ProductIndex> index;
    index.reserve(products.size());
    for (const ProductStock& p : products) {
        qty.insert(p.productId(), p.totalQty());
        ProductIndex entry;
        entry.searchText = searchTextOf(p.batches());
        qsizetype at = p.offset();
        for (const Medicine& m : p.batches()) {
            // Takes the first batch with units, in the product's own order.
            if (m.quantity > 0 && !entry.earliestInStock.isValid())
                entry.earliestInStock = expiryDays[at];
            ++at;
        }
        // Lower-casing maps character by character, so the joined text can be lowered at once.
        entry.searchText = std::move(entry.searchText).toLower();
        index.append(std::move(entry));
    }

    // Its matches are product positions, which saleMatches maps back to products.
    SaleSearch saleSearch(products);
    return Snapshot{.medicines = std::move(medicines),
                    .products = std::move(products),
                    .qtyByProduct = std::move(qty),
                    .index = std::move(index),
                    .expiryDays = std::move(expiryDays),
                    .batchIndex = std::move(batchIndex),
                    .saleSearch = std::move(saleSearch)};
}

// A negative day count means expired. A count up to and including m_warningDays means expiring,
// and that includes today. Example with 30 warning days: 30 days left is expiring, 31 is ok, and
// −1 is expired.
ExpiryState MedicineProvider::stateOf(const QDate& expiryDay, const QDate& today) const {
    const qint64 daysLeft = today.daysTo(expiryDay);
    if (daysLeft < 0)
        return ExpiryState::expired;
    return daysLeft > m_warningDays ? ExpiryState::ok : ExpiryState::expiring;
}

bool MedicineProvider::hasInStockWithState(qsizetype productIndex, ExpiryState state,
                                           const QDate& today) const {
    const ProductStock& product = m_data.products[productIndex];
    const QDate& earliest = m_data.index[productIndex].earliestInStock;
    if (!earliest.isValid())
        return false;
    // Batches run earliest expiry first, so the earliest one in stock settles most products.
    const ExpiryState first = stateOf(earliest, today);
    // Later batches expire no earlier than the first. So if the first in-stock batch is ok, all of
    // them are. If it is not expired, none are expired. Either way the first batch decides. Only
    // "expired first, asking for expiring" needs the scan below.
    if (first == state || state == ExpiryState::expired || first == ExpiryState::ok)
        return first == state;
    const std::span<const Medicine> batches = product.batches();
    for (size_t i = 0; i < batches.size(); ++i) {
        if (batches[i].quantity > 0 &&
            stateOf(m_data.expiryDays[product.offset() + qsizetype(i)], today) == state)
            return true;
    }
    return false;
}

bool MedicineProvider::matchesQuery(qsizetype productIndex, const QString& q,
                                    const QStringMatcher& matcher) const {
    // Without the separator, one scan of the joined text gives the same answer as checking field
    // by field.
    if (!q.contains(kFieldSeparator))
        return matcher.indexIn(m_data.index[productIndex].searchText) >= 0;
    const std::span<const Medicine> batches = m_data.products[productIndex].batches();
    return std::any_of(batches.begin(), batches.end(),
                       [&q](const Medicine& m) { return batchMatches(m, q); });
}

bool MedicineProvider::passesFilter(qsizetype productIndex, const QDate& today) const {
    switch (m_filter) {
    case MedicineFilter::all:
        return true;
    case MedicineFilter::expiring:
        return hasInStockWithState(productIndex, ExpiryState::expiring, today);
    case MedicineFilter::expired:
        return hasInStockWithState(productIndex, ExpiryState::expired, today);
    case MedicineFilter::lowStock:
        return m_data.products[productIndex].isLowStock();
    }
    // Reached only for a value outside the listed enumerators; such a value filters nothing out.
    return true;
}

QList<ProductStock> MedicineProvider::visibleProducts() const {
    const QString q = m_query.trimmed().toLower();
    const QDate today = m_clock.today();
    const QStringMatcher matcher(q, Qt::CaseSensitive);

    // A longer query finds a subset of what a query it contains found (same load, filter and day).
    const LastSearch* narrow = nullptr;
    // Reuse is valid only when everything that decides a match is unchanged and the new query
    // contains the old one. Example: after "par", the query "para" scans only what "par" showed.
    // An empty earlier query is contained in any query, so it reuses the filter-only result.
    if (m_lastSearch && m_lastSearch->loadNumber == m_loadNumber && m_lastSearch->filter == m_filter &&
        m_lastSearch->today == today && m_lastSearch->warningDays == m_warningDays &&
        q.contains(m_lastSearch->query))
        narrow = &*m_lastSearch;

    LastSearch found{.loadNumber = m_loadNumber,
                     .query = q,
                     .filter = m_filter,
                     .today = today,
                     .warningDays = m_warningDays,
                     .shown = {}};
    const auto consider = [&](qsizetype i) {
        // The filter first: it costs a comparison or two, the text match a scan of the product's text.
        if (passesFilter(i, today) && (q.isEmpty() || matchesQuery(i, q, matcher)))
            found.shown.append(i);
    };
    if (narrow) {
        for (const qsizetype i : narrow->shown)
            consider(i);
    } else {
        for (qsizetype i = 0; i < m_data.products.size(); ++i)
            consider(i);
    }

    QList<ProductStock> result;
    result.reserve(found.shown.size());
    // The result is copied in snapshot order, and the found positions are remembered for the next
    // narrowing.
    for (const qsizetype i : std::as_const(found.shown))
        result.append(m_data.products[i]);
    m_lastSearch = std::move(found);
    return result;
}

// Passes the product's total quantity when the product is in the snapshot, and none otherwise.
MedicineStatus MedicineProvider::statusOf(const Medicine& batch) const {
    std::optional<qint64> productQty;
    if (const auto it = m_data.qtyByProduct.constFind(batch.productId); it != m_data.qtyByProduct.cend())
        productQty = *it;
    return MedicineStatus::of(batch, m_warningDays, m_clock.today(), productQty);
}

// A linear scan over the products; the first match wins.
std::optional<ProductStock> MedicineProvider::productById(const QString& productId) const {
    for (const ProductStock& p : m_data.products) {
        if (p.productId() == productId)
            return p;
    }
    return std::nullopt;
}

// Compared with the first batch's barcode only, ignoring case and surrounding spaces. A blank code
// finds nothing rather than matching empty barcodes.
std::optional<ProductStock> MedicineProvider::productByBarcode(const QString& code) const {
    const QString wanted = code.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const ProductStock& p : m_data.products) {
        if (p.first().barcode.trimmed().toLower() == wanted)
            return p;
    }
    return std::nullopt;
}

// The index holds positions in the snapshot's reordered batch list.
std::optional<Medicine> MedicineProvider::findById(const QString& batchId) const {
    const auto it = m_data.batchIndex.constFind(batchId);
    if (it == m_data.batchIndex.cend())
        return std::nullopt;
    return m_data.medicines[*it];
}

QList<ProductStock> MedicineProvider::saleMatches(const QString& query, int limit) const {
    QList<ProductStock> out;
    for (const qsizetype i : m_data.saleSearch.matches(query, limit))
        out.append(m_data.products[i]);
    return out;
}

int MedicineProvider::lowStockCount() const {
    return int(std::count_if(m_data.products.begin(), m_data.products.end(),
                             [](const ProductStock& p) { return p.isLowStock(); }));
}

QList<ProductStock> MedicineProvider::lowStockProducts() const {
    QList<ProductStock> result;
    for (const ProductStock& p : m_data.products) {
        if (p.isLowStock())
            result.append(p);
    }
    return result;
}

// Counts batches, not products; productsExpiringCount counts products.
int MedicineProvider::expiringCount() const {
    return int(expiringBatches().size());
}

int MedicineProvider::expiredCount() const {
    const QDate today = m_clock.today();
    int count = 0;
    // Only batches that still hold units count.
    for (qsizetype i = 0; i < m_data.medicines.size(); ++i) {
        if (m_data.medicines[i].quantity > 0 && stateOf(m_data.expiryDays[i], today) == ExpiryState::expired)
            ++count;
    }
    return count;
}

QList<Medicine> MedicineProvider::expiringBatches() const {
    const QDate today = m_clock.today();
    QList<Medicine> result;
    for (qsizetype i = 0; i < m_data.medicines.size(); ++i) {
        if (m_data.medicines[i].quantity > 0 && stateOf(m_data.expiryDays[i], today) == ExpiryState::expiring)
            result.append(m_data.medicines[i]);
    }
    // Sorted by expiry with a stable sort, so batches with equal expiry keep their snapshot order.
    std::stable_sort(result.begin(), result.end(),
                     [](const Medicine& a, const Medicine& b) { return a.expiryDate < b.expiryDate; });
    return result;
}

QList<Medicine> MedicineProvider::expiredBatches() const {
    const QDate today = m_clock.today();
    QList<Medicine> result;
    // Left in snapshot order, that is, grouped by product.
    for (qsizetype i = 0; i < m_data.medicines.size(); ++i) {
        if (m_data.medicines[i].quantity > 0 && stateOf(m_data.expiryDays[i], today) == ExpiryState::expired)
            result.append(m_data.medicines[i]);
    }
    return result;
}

int MedicineProvider::productsExpiringCount() const {
    const QDate today = m_clock.today();
    int count = 0;
    // Counts each product once, however many of its batches match.
    for (qsizetype i = 0; i < m_data.products.size(); ++i)
        count += hasInStockWithState(i, ExpiryState::expiring, today) ? 1 : 0;
    return count;
}

int MedicineProvider::productsExpiredCount() const {
    const QDate today = m_clock.today();
    int count = 0;
    for (qsizetype i = 0; i < m_data.products.size(); ++i)
        count += hasInStockWithState(i, ExpiryState::expired, today) ? 1 : 0;
    return count;
}

double MedicineProvider::totalStockValue() const {
    double total = 0;
    // Adds every batch's stockValue, whatever its quantity or expiry.
    for (const Medicine& m : m_data.medicines)
        total += m.stockValue();
    return total;
}

// Products are keyed by productKey of their first batch. Each new key is added to `known`, so
// repeated rows of one new product count once.
int MedicineProvider::countNewProducts(const QList<Medicine>& medicines) const {
    QSet<QString> known;
    known.reserve(m_data.products.size());
    for (const ProductStock& p : m_data.products)
        known.insert(productKey(p.first()));
    int count = 0;
    for (const Medicine& m : medicines) {
        const QString key = productKey(m);
        if (!known.contains(key)) {
            known.insert(key);
            ++count;
        }
    }
    return count;
}

QCoro::Task<std::vector<StockMovement>> MedicineProvider::movementsFor(QString batchId) {
    // Read-only, so no reload follows.
    co_return co_await m_repository.movementsFor(std::move(batchId));
}

QCoro::Task<bool> MedicineProvider::isDuplicate(QString name, QString batchNo) {
    co_return co_await m_repository.existsNameBatch(std::move(name), std::move(batchNo));
}

QCoro::Task<AddResult> MedicineProvider::add(Medicine medicine, bool skipDuplicateCheck) {
    // Each co_await stands in a statement of its own: GCC 12 miscompiles some inside conditions.
    if (!skipDuplicateCheck) {
        // The check runs before the insert, and a duplicate returns without writing or reloading.
        const bool duplicate = co_await m_repository.existsNameBatch(medicine.name, medicine.batchNo);
        if (duplicate)
            co_return AddResult::duplicate;
    }
    // The reload runs after the write; if the insert throws, it is skipped and the error reaches
    // the caller.
    co_await m_repository.insert(std::move(medicine));
    co_await load();
    co_return AddResult::success;
}

QCoro::Task<> MedicineProvider::update(Medicine medicine, int den, int num) {
    // `den` and `num` are passed through unchanged.
    co_await m_repository.update(std::move(medicine), den, num);
    co_await load();
}

QCoro::Task<std::optional<Medicine>> MedicineProvider::remove(QString batchId) {
    // The batch is read before the soft delete, so the caller gets it back, or none if no batch
    // has that id.
    std::optional<Medicine> before = co_await m_repository.getById(batchId);
    co_await m_repository.softDelete(batchId);
    co_await load();
    co_return before;
}

QCoro::Task<> MedicineProvider::undoDelete(QString batchId) {
    std::exception_ptr error;
    try {
        // The reload runs even when the restore fails, and the error is rethrown only afterwards.
        co_await m_repository.restore(std::move(batchId));
    } catch (...) {
        error = std::current_exception();
    }
    co_await load();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<> MedicineProvider::adjustQuantity(QString batchId, int delta, StockReason reason) {
    // The adjusted batch is not used; the screens read it from the reloaded snapshot.
    const std::optional<Medicine> adjusted =
        co_await m_repository.adjustQuantity(std::move(batchId), delta, reason);
    Q_UNUSED(adjusted);
    co_await load();
}

QCoro::Task<StockImportResult> MedicineProvider::importStock(std::vector<StockImportRow> rows,
                                                             MedicineRepository::Progress onProgress) {
    // The progress callback goes straight to the repository; the reload happens once at the end.
    const StockImportResult result =
        co_await m_repository.importStock(std::move(rows), std::move(onProgress));
    co_await load();
    co_return result;
}

QCoro::Task<AddResult> MedicineProvider::addFromInvoice(QList<Medicine> medicines) {
    // One transaction: a failure part-way stores none of them.
    std::exception_ptr error;
    // Whether the insert succeeds or fails, the snapshot is reloaded before the outcome is
    // returned or rethrown.
    try {
        co_await m_repository.insertAll(std::move(medicines));
    } catch (...) {
        error = std::current_exception();
    }
    co_await load();
    if (error)
        std::rethrow_exception(error);
    co_return AddResult::success;
}

QCoro::Task<qint64> MedicineProvider::writeOffExpired(QStringList batchIds) {
    qint64 total = 0;
    std::exception_ptr error;
    try {
        // Ids are written off one at a time, in order. If one fails, the ones before it stay
        // written off, their total is discarded, and the error is rethrown after the reload.
        for (const QString& id : batchIds) {
            const qint64 units = co_await m_repository.writeOffExpired(id);
            total += units;
        }
    } catch (...) {
        error = std::current_exception();
    }
    co_await load();
    if (error)
        std::rethrow_exception(error);
    co_return total;
}

// Only stores the text; visibleProducts applies it when the screen next reads.
void MedicineProvider::setQuery(const QString& text) {
    m_query = text;
    Q_EMIT changed();
}

// Changes a condition of the remembered search, so the next visibleProducts call scans every
// product again.
void MedicineProvider::setFilter(MedicineFilter filter) {
    m_filter = filter;
    Q_EMIT changed();
}
