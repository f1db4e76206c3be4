#pragma once

#include "core/Json.h"
#include "support/trial/TrialStore.h"

#include <QDateTime>

#include <string>
#include <vector>

// The trial's seed: one account with a shop carrying a GSTIN, and a catalogue of about 300
// Indian generic medicines that the catalogue search answers from and that the account's stock
// is made of. The stock spreads over every state the screens show, relative to "now":
//
//   - expired: expiry before today (the alerts and the expiry-loss figures);
//   - expiring: expiry within the next 30 days (the default warning window);
//   - low: a product total above 0 and at most its low-stock threshold;
//   - out of stock: a batch with 0 units;
//   - healthy: the rest, expiring six months to three years out.
//
// A few products hold two batches, so first-expiry-first-out has something to choose from.
namespace trial {

inline const std::string kSeedEmail = "asha@trial.quillora.in";
inline const std::string kSeedPassword = "Trial@2026";
inline const std::string kResetCode = "246810";

// One entry of the catalogue search: "name", "manufacturer", "price" (rupees per pack), "unit",
// "pack_size" (as printed), "barcode", "hsn", "gst_rate_bp".
[[nodiscard]] const std::vector<Json>& catalogue();

// A product of the server's stock as the seed writes it: the values of its texts and figures.
struct TrialProduct {
    Json name;
    Json manufacturer;
    Json category;
    Json unit;
    Json packSize;
    Json hsn;
    Json gstRateBp;
    Json barcode;
};
// The product's server row with a new id, made and last edited `now`.
[[nodiscard]] Json trialProductRow(const TrialProduct& product, const QDateTime& now);

// A batch of the server's stock and its opening stock, which came in at `openedAt`.
struct TrialBatch {
    std::string batchNo;
    QDate expiry; // made 24 months before
    qint64 mrpPaise = 0;
    qint64 purchaseRatePaise = 0;
    qint64 qtyUnits = 0;
    QDateTime openedAt;
};
// Puts the batch of `product` (its server row) into the stock with a new id, made `now`, and its
// opening movement unless it holds no units.
void addTrialBatch(Stock& stock, const Json& product, const TrialBatch& batch, const QDateTime& now);

// Adds the seed account, its shop, its stock and its parties.
void seedTrialAccount(Store& store, const QDateTime& now);

// A few customers and suppliers with opening balances, a credit bill of one customer with a credit
// note on it, and a purchase from one supplier with a debit note on it; the account's stock must be
// seeded already.
void seedTrialParties(Account& account, const QDateTime& now);

} // namespace trial
