#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/Bill.h"
#include "data/models/Party.h"
#include "data/models/ShopProfile.h"
#include "domain/FefoAllocation.h"
#include "domain/GstTotals.h"
#include "domain/SaleBatch.h"
#include "services/BillResult.h"
#include "state/AddOutcome.h"
#include "state/BillCartFields.h"
#include "state/CartItem.h"
#include "state/CartLine.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The bill being made on the new-bill screen, or a saved bill being edited. It holds the items, the
// batches loaded for each product on the bill, the customer and payment fields and the shop profile;
// everything else (the first-expiry split, lines, totals, place of supply, the message that blocks
// saving and the request body) is derived on each read with one reading of the clock, nothing cached.
//
//     BillCart cart([&repo](QString id) { return repo.batchesOf(std::move(id)); }, clock);
//     connect(&cart, &BillCart::changed, screen, &Screen::rebuild);
//     if (co_await cart.addProduct(productId) == AddOutcome::added) ...
//     if (const auto why = cart.problem()) show(*why); else post(cart.requestBody(deviceId));
//
// Every operation emits `changed` once at its end (addProduct only when it adds; loadBill also at
// its start, through reset). The request id stays the same for every attempt to save the same bill
// and is renewed only by reset, so that the server recognises a repeated request.
class BillCart : public QObject {
    Q_OBJECT

public:
    // The product's live batches as offered for sale, sellable or not.
    using BatchLoader = std::function<QCoro::Task<std::vector<SaleBatch>>(QString productId)>;

    BillCart(BatchLoader loader, const Clock& clock, QObject* parent = nullptr);
    ~BillCart() override;

    [[nodiscard]] const QString& requestId() const { return m_requestId; }
    [[nodiscard]] const std::optional<ShopProfile>& shop() const { return m_shop; }
    void setShop(ShopProfile profile);
    [[nodiscard]] const std::optional<Party>& party() const { return m_party; }
    [[nodiscard]] const BillCartFields& fields() const { return m_fields; }
    [[nodiscard]] const std::optional<Bill>& editing() const { return m_editing; }

    // The items in the order they were added; the pointers stay valid until the item is removed.
    [[nodiscard]] std::vector<const CartItem*> items() const;
    [[nodiscard]] bool isEmpty() const { return m_items.empty(); }

    // Adds the product, or one more step of it when it is on the bill already (also while its first
    // add is still loading: a double scan makes one item).
    QCoro::Task<AddOutcome> addProduct(QString productId);
    void setQty(const CartItem* item, qint64 units);
    void setDiscount(const CartItem* item, int basisPoints);
    void pinBatch(const CartItem* item, std::optional<QString> batchId);
    // Links the customer's account and copies its details, or only unlinks it (none).
    void setParty(std::optional<Party> party);
    void remove(const CartItem* item);
    // Runs `change` on the customer and payment fields, then notifies.
    void update(const std::function<void(BillCartFields&)>& change);
    // Empties the cart for a new bill with a new request id; the shop profile stays.
    void reset();
    // Fills the cart from a saved bill for editing; the bill's own units count as available again.
    QCoro::Task<> loadBill(Bill bill);

    // The server's corrections of the loaded batches.
    void dropBatches(const QStringList& batchIds);
    void applyStock(const QList<StockShort>& shorts);
    void acceptPrices(const QList<StalePrice>& prices);
    // Reloads the products with batches not yet on the server, keeping each list's order.
    QCoro::Task<> refreshUnsynced();

    // Derived values.
    [[nodiscard]] std::vector<SaleBatch> batchesOf(const CartItem* item) const;
    [[nodiscard]] FefoAllocation allocation(const CartItem* item) const;
    [[nodiscard]] qint64 available(const CartItem* item) const;
    [[nodiscard]] std::vector<CartLine> lines() const;
    [[nodiscard]] GstTotals totals() const;
    [[nodiscard]] std::optional<QString> placeOfSupply() const;
    [[nodiscard]] bool isInterState() const;
    [[nodiscard]] qint64 received() const;
    [[nodiscard]] qint64 balance() const;
    [[nodiscard]] bool hasUnsyncedBatches() const;
    [[nodiscard]] std::optional<QString> problem() const;
    [[nodiscard]] Json requestBody(const QString& deviceId) const;

Q_SIGNALS:
    void changed();
    // An add of this product finished loading its batches (whatever came of it).
    void addSettled(const QString& productId);

private:
    [[nodiscard]] CartItem* find(const CartItem* item) const;
    [[nodiscard]] CartItem* itemOf(const QString& productId) const;
    [[nodiscard]] qint64 oneStep(const CartItem& item, const QDateTime& now, bool onBill) const;
    [[nodiscard]] FefoAllocation allocationAt(const CartItem& item, const QDateTime& now) const;
    [[nodiscard]] qint64 availableAt(const CartItem& item, const QDateTime& now) const;
    [[nodiscard]] std::vector<CartLine> linesAt(const QDateTime& now) const;
    [[nodiscard]] static GstTotals totalsOf(const std::vector<CartLine>& lines);
    [[nodiscard]] qint64 receivedOf(qint64 total) const;
    [[nodiscard]] int rateOf(const SaleBatch& batch) const;
    void updateBatch(const QString& batchId, const std::function<SaleBatch(const SaleBatch&)>& change);

    BatchLoader m_loader;
    const Clock& m_clock;
    QString m_requestId;
    std::optional<ShopProfile> m_shop;
    std::vector<std::unique_ptr<CartItem>> m_items;
    QHash<QString, std::vector<SaleBatch>> m_batches; // product id → its loaded batches
    std::optional<Party> m_party;
    BillCartFields m_fields;
    std::optional<Bill> m_editing;
    QSet<QString> m_loading; // products whose first add is awaiting the loader
};
