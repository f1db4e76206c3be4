#pragma once

#include "core/Json.h"
#include "data/models/Bill.h"
#include "services/ApiOutcome.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// The server's unit count of each batch a bill touched, after the sale or cancellation, by batch id.
// The billing screens write these into the local batches.
using BatchStock = QMap<QString, qint64>;

// The `batches` list of a saved, edited or cancelled bill's answer. Elements that are not objects,
// or whose `batch_id` is neither a text nor a number, are skipped; so is an entry whose `qty_units`
// is not a number, so that a garbled figure never overwrites a local quantity. A missing quantity
// reads as 0, and a later entry for the same batch replaces an earlier one.
[[nodiscard]] BatchStock batchStockFromAnswer(const Json& body);

// One line of a bill refused because its price changed since the cart priced it.
struct StalePrice {
    QString batchId;
    QString name;
    QString batchNo;
    qint64 sentMrpPaise = 0; // what the cart sent
    qint64 mrpPaise = 0;     // the server's current MRP
    qint64 batchVersion = 0; // the server's current version of the batch
    bool priceChanged = false;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<StalePrice> fromJson(const Json& json);
};

// One line of a bill refused because the batch holds fewer units than asked.
struct StockShort {
    QString batchId;
    QString name;
    QString batchNo;
    qint64 requestedUnits = 0;
    qint64 availableUnits = 0;

    [[nodiscard]] static std::optional<StockShort> fromJson(const Json& json);
};

// One line of a bill refused because its batch cannot be sold.
struct UnavailableBatch {
    QString batchId;
    QString name;
    QString batchNo;
    QString reason = QStringLiteral("not_found"); // "expired", "deleted" or "not_found"

    [[nodiscard]] static std::optional<UnavailableBatch> fromJson(const Json& json);
};

// The server saved the bill, or had saved it already under the same client-made id (`replayed`).
struct BillCreated {
    Bill bill;
    BatchStock stock;
    bool replayed = false;
};

struct BillPricesChanged {
    QList<StalePrice> prices;
};

struct BillStockShort {
    QList<StockShort> shorts;
};

struct BillBatchesUnavailable {
    QList<UnavailableBatch> batches;
};

// The lines of a bill the server refused, when its answer named them (none otherwise).
using BillRefusal = std::variant<std::monostate, BillPricesChanged, BillStockShort, BillBatchesUnavailable>;

// The outcome of saving a bill: the saved bill, or the status and the sentence for the user with the
// refused lines when the server named them. Status 0 (offline()) means no answer arrived: the bill is
// not confirmed and the cart is kept for another attempt.
struct [[nodiscard]] BillResult : ApiOutcome<BillCreated> {
    BillRefusal refused;

    [[nodiscard]] bool offline() const { return !ok() && status == 0; }
};

// A cancelled bill as the server answers it, with the stock figures of its batches after the units
// went back.
struct CancelledBill {
    Bill bill;
    BatchStock stock;
};
