#pragma once

#include "core/Clock.h"
#include "data/models/StockImportResult.h"
#include "data/models/StockImportRow.h"
#include "data/repositories/MedicineRepository.h"
#include "data/repositories/ReportRepository.h"
#include "domain/Medicine.h"
#include "domain/MedicineStatus.h"
#include "domain/ProductStock.h"
#include "domain/StockMovement.h"
#include "domain/StockReason.h"
#include "state/AddResult.h"
#include "state/MedicineFilter.h"
#include "state/SaleSearch.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <optional>
#include <vector>

class DatabaseHelper;

// The in-memory view of the local stock that every stock screen reads, and the one path through
// which screens change stock. It holds every live batch as last read, the products grouped from
// them, the inventory search text and filter, and the expiry warning window. Every change goes to
// the stock store and is followed by a full reload; `changed` is emitted at the start and the end
// of every load and on setQuery / setFilter (never on setWarningDays).
//
//     MedicineProvider stock;              // the app makes one at start-up
//     stock.load();                        // first load, not awaited
//     connect(&stock, &MedicineProvider::changed, screen, &Screen::rebuild);
//     const QList<ProductStock> shown = stock.visibleProducts();
//
// Reads are computed from the loaded rows at each call with the clock's current date; the search
// text of each product is prepared once per load so that a search over 100,000 batches stays fast.
// A failed load logs the error, keeps the previous lists and clears `loading`; it never throws.
class MedicineProvider : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultWarningDays = 30;

    // `db` and `clock` must outlive the provider.
    MedicineProvider(DatabaseHelper& db, const Clock& clock, QObject* parent = nullptr);
    ~MedicineProvider() override;

    [[nodiscard]] MedicineRepository& repository() { return m_repository; }
    // A new report repository over the same database, for each use.
    [[nodiscard]] ReportRepository reports() const { return ReportRepository(m_db); }

    // The loaded state. Lists are replaced as a whole on each load. medicines() holds the batches in
    // product order: the products' order, each product's batches earliest expiry first.
    [[nodiscard]] const QList<Medicine>& medicines() const { return m_data.medicines; }
    [[nodiscard]] const QList<ProductStock>& products() const { return m_data.products; }
    // Product key (product id, or the batch id of a batch without one) → total units of its batches.
    [[nodiscard]] const QHash<QString, qint64>& qtyByProduct() const { return m_data.qtyByProduct; }
    // True from construction until the first load ends, while any load runs, and while the stock of a
    // newly signed-in account is on its way (holdLoading).
    [[nodiscard]] bool loading() const { return m_runningLoads > 0 || awaitingStock(); }
    // True until the first load has ended and while the stock of a newly signed-in account is on its
    // way: what is loaded is not yet the shop's stock. Unlike loading(), a reload of stock already
    // loaded does not count.
    [[nodiscard]] bool awaitingStock() const { return !m_anyLoadEnded || m_hold != Hold::none; }
    // The first sync after a sign-in is bringing the account's stock: from holdLoading(true) the view
    // reports loading, and after holdLoading(false) it does so until the loads running then have
    // ended (the sync starts its reload before it reports its end). Notifies.
    void holdLoading(bool hold);
    [[nodiscard]] const QString& query() const { return m_query; }
    [[nodiscard]] MedicineFilter filter() const { return m_filter; }
    [[nodiscard]] int warningDays() const { return m_warningDays; }
    // Copied from the settings by start-up; does not notify.
    void setWarningDays(int days) { m_warningDays = days; }

    // Products after the search text (trimmed, case ignored; name, brand, batch number, barcode or
    // category of any batch) and the filter, in grouped order.
    [[nodiscard]] QList<ProductStock> visibleProducts() const;
    [[nodiscard]] MedicineStatus statusOf(const Medicine& batch) const;
    [[nodiscard]] std::optional<ProductStock> productById(const QString& productId) const;
    // Compared with the first batch's barcode only, trimmed and case ignored; an empty code gives none.
    [[nodiscard]] std::optional<ProductStock> productByBarcode(const QString& code) const;
    [[nodiscard]] std::optional<Medicine> findById(const QString& batchId) const;
    // The new-bill screen's product search (see SaleSearch), at most `limit` products in product order.
    [[nodiscard]] QList<ProductStock> saleMatches(const QString& query, int limit = SaleSearch::kLimit) const;
    [[nodiscard]] int lowStockCount() const;
    [[nodiscard]] QList<ProductStock> lowStockProducts() const;
    // Batches in stock (quantity above 0) by status.
    [[nodiscard]] int expiringCount() const;
    [[nodiscard]] int expiredCount() const;
    // Expiry ascending.
    [[nodiscard]] QList<Medicine> expiringBatches() const;
    // Loaded order.
    [[nodiscard]] QList<Medicine> expiredBatches() const;
    [[nodiscard]] int productsExpiringCount() const;
    [[nodiscard]] int productsExpiredCount() const;
    // Sum of Medicine::stockValue over the loaded rows, in rupees.
    [[nodiscard]] double totalStockValue() const;
    [[nodiscard]] QList<Medicine> visibleAllForAlerts() const { return m_data.medicines; }
    // How many distinct new products these medicines would create (name key, unit and brand).
    [[nodiscard]] int countNewProducts(const QList<Medicine>& medicines) const;

    // Straight from the store.
    QCoro::Task<std::vector<StockMovement>> movementsFor(QString batchId);
    QCoro::Task<bool> isDuplicate(QString name, QString batchNo);

    // Reads all live batches and replaces the lists. Never throws (see the class comment).
    QCoro::Task<> load();

    // Unless skipDuplicateCheck: a live batch with the same name and batch number answers duplicate
    // at once, with nothing stored and no reload. Store failures reach the caller.
    QCoro::Task<AddResult> add(Medicine medicine, bool skipDuplicateCheck = false);
    QCoro::Task<> update(Medicine medicine, int den = 1, int num = 1);
    // Soft-deletes a batch; answers the batch as it was before (none when unknown) for an undo.
    // ("delete" is a keyword.)
    QCoro::Task<std::optional<Medicine>> remove(QString batchId);
    // Reloads also when the restore fails, then rethrows.
    QCoro::Task<> undoDelete(QString batchId);
    QCoro::Task<> adjustQuantity(QString batchId, int delta, StockReason reason);
    QCoro::Task<StockImportResult> importStock(std::vector<StockImportRow> rows,
                                               MedicineRepository::Progress onProgress = {});
    // Inserts the medicines in order in one transaction, no duplicate check, then reloads (also
    // after a failure, which stored nothing and is then rethrown).
    QCoro::Task<AddResult> addFromInvoice(QList<Medicine> medicines);
    // Writes off each batch in order and answers the total units; reloads also after a failure
    // part-way, which is then rethrown.
    QCoro::Task<qint64> writeOffExpired(QStringList batchIds);

    // Store the text unchanged / the filter, and notify.
    void setQuery(const QString& text);
    void setFilter(MedicineFilter filter);

Q_SIGNALS:
    void changed();

private:
    // Everything a load produces, prepared so that searches and filters do no string or time-zone
    // work per batch. Built on the database worker: regrouping 50,000 batches must not hold up
    // the UI thread. The products' batches are ranges of `medicines` (ProductStock::groupInPlace).
    struct ProductIndex {
        QString searchText;    // every batch's searchable fields, lower-cased, separated by '\n'
        QDate earliestInStock; // the earliest local expiry day of a batch in stock; null for none
    };
    struct Snapshot {
        QList<Medicine> medicines;
        QList<ProductStock> products;
        QHash<QString, qint64> qtyByProduct;
        QList<ProductIndex> index;            // same positions as products
        QList<QDate> expiryDays;              // same positions as medicines
        QHash<QString, qsizetype> batchIndex; // batch id → position in medicines
        SaleSearch saleSearch;                // same positions as products
    };
    // The last search's answer, so that a query that grows searches only what the shorter one found.
    struct LastSearch {
        quint64 loadNumber = 0;
        QString query;
        MedicineFilter filter = MedicineFilter::all;
        QDate today;
        int warningDays = 0;
        QList<qsizetype> shown;
    };
    [[nodiscard]] static Snapshot buildSnapshot(QList<Medicine> medicines);

    [[nodiscard]] bool matchesQuery(qsizetype productIndex, const QString& q,
                                    const QStringMatcher& matcher) const;
    [[nodiscard]] bool passesFilter(qsizetype productIndex, const QDate& today) const;
    [[nodiscard]] ExpiryState stateOf(const QDate& expiryDay, const QDate& today) const;
    [[nodiscard]] bool hasInStockWithState(qsizetype productIndex, ExpiryState state,
                                           const QDate& today) const;

    DatabaseHelper& m_db;
    const Clock& m_clock;
    MedicineRepository m_repository;
    Snapshot m_data;
    quint64 m_loadNumber = 0;
    mutable std::optional<LastSearch> m_lastSearch;

    enum class Hold { none, held, untilLoadsEnd };

    int m_runningLoads = 0;
    bool m_anyLoadEnded = false;
    Hold m_hold = Hold::none;
    QString m_query;
    MedicineFilter m_filter = MedicineFilter::all;
    int m_warningDays = kDefaultWarningDays;
};
