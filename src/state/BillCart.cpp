/*
 * Keeps one bill in memory: the cart owns its items in the order they were added, and for each
 * product id it keeps the batches loaded for it. Adds and bill loads go through the batch loader
 * coroutine. Concurrent adds of one product are serialised by m_loading and the addSettled signal,
 * so that a double scan joins a single item. Every read goes allocationAt → linesAt → totalsOf,
 * and received, balance, problem and requestBody build on those totals. The server-correction
 * methods rewrite loaded batches in place, matched by batch id, and leave it to the caller to
 * emit.
 */
#include "state/BillCart.h"

#include "core/Inr.h"
#include "domain/Fefo.h"
#include "domain/GstMath.h"
#include "domain/Gstin.h"
#include "domain/PackSize.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>

namespace {

// The last choice in rateOf, used when neither the batch nor a shop profile gives a rate. It is in
// basis points, like the other rates here.
constexpr int kFallbackGstRateBp = 500;

QString newRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Blank text becomes JSON null rather than an empty string. The callers trim first, so text that
// is only whitespace also goes out as null.
Json textOrNull(const QString& text) {
    return text.isEmpty() ? Json(nullptr) : Json(text.toStdString());
}

// Accepts 6 to 20 characters made only of digits, plus, hyphen, whitespace and parentheses,
// anchored at both ends. For example, "(0) 12345" (9 characters) passes and "12345" (5) fails. The
// static keeps one compiled pattern for all calls.
bool validPhone(const QString& trimmed) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9+\\-\\s()]{6,20}$"));
    return pattern.match(trimmed).hasMatch();
}

} // namespace

// The request id is made here, so a fresh cart has one before any reset. The clock is held by
// reference, so it must outlive the cart.
BillCart::BillCart(BatchLoader loader, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_loader(std::move(loader))
    , m_clock(clock)
    , m_requestId(newRequestId()) {}

BillCart::~BillCart() = default;

// The shop's default rate and state code feed rateOf, placeOfSupply and isInterState, so every
// derived figure may change.
void BillCart::setShop(ShopProfile profile) {
    m_shop = std::move(profile);
    Q_EMIT changed();
}

// Hands out const views of the owned items. The mutating operations take these pointers back and
// match them through find.
std::vector<const CartItem*> BillCart::items() const {
    std::vector<const CartItem*> out;
    out.reserve(m_items.size());
    for (const auto& item : m_items)
        out.push_back(item.get());
    return out;
}

// Matches by address only. A pointer to an item that was removed finds nothing, and the calling
// operation then returns without a change or a signal.
CartItem* BillCart::find(const CartItem* item) const {
    for (const auto& own : m_items) {
        if (own.get() == item)
            return own.get();
    }
    return nullptr;
}

// Returns the first item with this product id. addProduct and loadBill both merge into an existing
// item, so there is at most one per product.
CartItem* BillCart::itemOf(const QString& productId) const {
    for (const auto& own : m_items) {
        if (own->productId == productId)
            return own.get();
    }
    return nullptr;
}

// Returns 1 when a pack size does not apply. Otherwise it returns a whole pack, unless fewer
// sellable units than a pack remain, in which case it returns just those. Example: pack 10, 25
// units available, 20 on the bill (onBill true): left = 5, so the step is 5. When left is 0 or
// less, the step is a full pack, and the shortfall shows up in problem.
qint64 BillCart::oneStep(const CartItem& item, const QDateTime& now, bool onBill) const {
    if (!PackSize::applies(item.unit, item.packSize))
        return 1;
    const qint64 left = availableAt(item, now) - (onBill ? item.qty : 0);
    return left > 0 && left < item.packSize ? left : item.packSize;
}

QCoro::Task<AddOutcome> BillCart::addProduct(QString productId) {
    // Lets the coroutine notice that the cart was destroyed while it was suspended.
    QPointer<BillCart> self(this);
    // A second scan while the first add of the product still loads waits for it, so that the two
    // make one item.
    while (m_loading.contains(productId)) {
        // This wakes on any product's addSettled, so the loop checks again whether this product is
        // still loading.
        co_await qCoro(this, &BillCart::addSettled);
        if (!self)
            co_return AddOutcome::notFound;
    }
    // Adds one more step, measured with the item's current quantity counted as already taken.
    if (CartItem* item = itemOf(productId)) {
        setQty(item, item->qty + oneStep(*item, m_clock.now(), true));
        co_return AddOutcome::added;
    }

    // The product is marked before the first suspension, so a second scan that arrives during the
    // load waits instead of creating a second item.
    m_loading.insert(productId);
    std::vector<SaleBatch> batches;
    try {
        batches = co_await m_loader(productId);
    } catch (...) {
        // Waiters are released before the error propagates; otherwise they would wait forever on a
        // product that never settles.
        if (self) {
            m_loading.remove(productId);
            Q_EMIT addSettled(productId);
        }
        throw;
    }
    // The cart is gone, so no member may be touched.
    if (!self)
        co_return AddOutcome::notFound;
    m_loading.remove(productId);
    // Emits on every return below, including the refusals. It fires after m_loading has been
    // cleared, so a woken waiter sees the product as not loading and, if it was added, finds the
    // item.
    const auto settle = qScopeGuard([&] { Q_EMIT addSettled(productId); });

    if (batches.empty())
        co_return AddOutcome::notFound;
    const QDateTime now = m_clock.now();
    // `first` refers into `sellable`, not `batches`, so it stays valid after `batches` is moved
    // into the map below.
    const std::vector<SaleBatch> sellable = Fefo::sellable(batches, now);
    if (sellable.empty()) {
        const bool anyLeft =
            std::any_of(batches.begin(), batches.end(), [](const SaleBatch& b) { return b.qty > 0; });
        // Distinguishes units that are left but expired from no units at all. An empty batch list
        // was already reported as notFound.
        co_return anyLeft ? AddOutcome::onlyExpired : AddOutcome::outOfStock;
    }
    const SaleBatch& first = sellable.front();
    // All loaded batches are stored, not only the sellable ones, so that later server corrections
    // and pins can find any of them. Batches are kept only when the item is actually added.
    m_batches.insert(productId, std::move(batches));
    auto item = std::make_unique<CartItem>(CartItem{.productId = productId,
                                                    .name = first.name,
                                                    .unit = first.unit,
                                                    .packSize = first.packSize,
                                                    .qty = 1,
                                                    .discountBp = std::clamp(first.discountBp, 0, 10000),
                                                    .pinnedBatchId = std::nullopt});
    // onBill is false because nothing of this product is on the bill yet. Example: pack 10 with 4
    // units available gives a first quantity of 4.
    item->qty = oneStep(*item, now, false);
    m_items.push_back(std::move(item));
    Q_EMIT changed();
    co_return AddOutcome::added;
}

// The quantity is kept at 1 or more, and taking an item off is a separate remove. No upper bound
// is applied here; a shortfall is reported by problem.
void BillCart::setQty(const CartItem* item, qint64 units) {
    CartItem* own = find(item);
    if (!own)
        return;
    own->qty = std::max<qint64>(units, 1);
    Q_EMIT changed();
}

// Clamped to 0..10000 basis points, that is, no discount up to the full MRP.
void BillCart::setDiscount(const CartItem* item, int basisPoints) {
    CartItem* own = find(item);
    if (!own)
        return;
    own->discountBp = std::clamp(basisPoints, 0, 10000);
    Q_EMIT changed();
}

// Passing none unpins the item, and the split goes back to the first expiry.
void BillCart::pinBatch(const CartItem* item, std::optional<QString> batchId) {
    CartItem* own = find(item);
    if (!own)
        return;
    own->pinnedBatchId = std::move(batchId);
    Q_EMIT changed();
}

// Linking a party overwrites every typed customer field, and missing optional details become empty
// strings. A non-empty GSTIN clears the chosen state so that the place of supply follows the
// GSTIN. Unlinking leaves the copied fields as they are.
void BillCart::setParty(std::optional<Party> party) {
    if (party) {
        m_fields.customerName = party->name;
        m_fields.customerPhone = party->phone.value_or(QString());
        m_fields.customerGstin = party->gstin.value_or(QString());
        m_fields.customerAddress = party->address.value_or(QString());
        const bool hasGstin = party->gstin && !party->gstin->isEmpty();
        m_fields.chosenStateCode = hasGstin ? std::nullopt : party->stateCode;
    }
    m_party = std::move(party);
    Q_EMIT changed();
}

// Also drops the product's batches; this item is their only user, since there is one item per
// product.
void BillCart::remove(const CartItem* item) {
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [item](const auto& own) { return own.get() == item; });
    if (it == m_items.end())
        return;
    m_batches.remove((*it)->productId);
    m_items.erase(it);
    Q_EMIT changed();
}

// Runs synchronously and without any checks; invalid values are caught later by problem.
void BillCart::update(const std::function<void(BillCartFields&)>& change) {
    change(m_fields);
    Q_EMIT changed();
}

// m_shop is deliberately not touched.
void BillCart::reset() {
    m_items.clear();
    m_batches.clear();
    m_fields = BillCartFields{};
    m_party.reset();
    m_editing.reset();
    m_requestId = newRequestId();
    Q_EMIT changed();
}

QCoro::Task<> BillCart::loadBill(Bill bill) {
    QPointer<BillCart> self(this);
    reset();
    // Sums the units per batch id over the whole bill, since one batch can appear on several
    // lines.
    m_editing = bill;

    QHash<QString, qint64> unitsOnBill;
    for (const BillItem& line : bill.items)
        unitsOnBill[line.batchId] += line.qtyUnits;

    for (const BillItem& line : bill.items) {
        // A later line of the same product only adds units. The pin and pack details come from the
        // product's first line, and its batches were already credited for every line through
        // unitsOnBill.
        if (CartItem* item = itemOf(line.productId)) {
            item->qty += line.qtyUnits;
            continue;
        }
        std::vector<SaleBatch> batches = co_await m_loader(line.productId);
        if (!self)
            co_return;
        // Adds the bill's own units back to their batches so they count as available while
        // editing. Example: a batch showing 3 units that sold 5 on this bill offers 8.
        for (SaleBatch& batch : batches) {
            const auto units = unitsOnBill.constFind(batch.id);
            if (units != unitsOnBill.cend())
                batch = batch.copyWith({.qty = batch.qty + *units});
        }
        m_batches.insert(line.productId, std::move(batches));
        // The saved values are bounded like live edits: pack 1..10000, quantity at least 1,
        // discount 0..10000. The item is pinned to the batch the line was sold from.
        m_items.push_back(std::make_unique<CartItem>(
            CartItem{.productId = line.productId,
                     .name = line.name,
                     .unit = line.unit.value_or(QString()),
                     .packSize = static_cast<int>(std::clamp<qint64>(line.packSize, 1, 10000)),
                     .qty = std::max<qint64>(line.qtyUnits, 1),
                     .discountBp = static_cast<int>(std::clamp<qint64>(line.discountBp, 0, 10000)),
                     .pinnedBatchId = line.batchId}));
    }

    // Only the id and name are known from the bill, so the other party details stay empty.
    if (bill.partyId) {
        m_party = Party{.id = *bill.partyId,
                        .type = PartyType::Customer,
                        .name = bill.customerName.value_or(QString()),
                        .phone = std::nullopt,
                        .gstin = std::nullopt,
                        .stateCode = std::nullopt,
                        .address = std::nullopt,
                        .openingBalancePaise = 0,
                        .notes = std::nullopt,
                        .balancePaise = 0};
    }
    m_fields.customerName = bill.customerName.value_or(QString());
    m_fields.customerPhone = bill.customerPhone.value_or(QString());
    m_fields.customerGstin = bill.customerGstin.value_or(QString());
    m_fields.customerAddress = bill.customerAddress.value_or(QString());
    // Follows the same rule as setParty: a GSTIN decides the place of supply, otherwise the saved
    // state code does.
    const bool hasGstin = bill.customerGstin && !bill.customerGstin->isEmpty();
    m_fields.chosenStateCode = hasGstin ? std::nullopt : bill.customerStateCode;

    // A credit bill with something received is shown in the mode that received it, with that
    // amount, so its balance is still owed. A credit bill with nothing received stays credit.
    if (bill.paymentMode == PaymentMode::Credit) {
        if (bill.receivedPaise >= 1) {
            m_fields.paymentMode = bill.receivedMode.value_or(PaymentMode::Cash);
            m_fields.amountReceived = bill.receivedPaise;
        } else {
            m_fields.paymentMode = PaymentMode::Credit;
        }
    } else {
        m_fields.paymentMode = bill.paymentMode;
        // A part-paid bill keeps what was received, so that an unchanged edit keeps its balance
        // instead of marking the bill paid in full.
        if (bill.receivedPaise < bill.totalPaise)
            m_fields.amountReceived = std::max<qint64>(bill.receivedPaise, 0);
    }
    Q_EMIT changed();
}

// Searches every product's list and replaces every batch with this id. It does not emit; each
// caller emits once after all of its changes.
void BillCart::updateBatch(const QString& batchId, const std::function<SaleBatch(const SaleBatch&)>& change) {
    for (auto it = m_batches.begin(); it != m_batches.end(); ++it) {
        for (SaleBatch& batch : it.value()) {
            if (batch.id == batchId)
                batch = change(batch);
        }
    }
}

// Pins pointing at dropped batches are cleared, so those items fall back to first-expiry order.
// Items stay on the bill even when their list becomes empty, and availableAt then gives 0.
void BillCart::dropBatches(const QStringList& batchIds) {
    const QSet<QString> dropped(batchIds.begin(), batchIds.end());
    for (auto it = m_batches.begin(); it != m_batches.end(); ++it) {
        std::erase_if(it.value(), [&](const SaleBatch& b) { return dropped.contains(b.id); });
    }
    for (const auto& item : m_items) {
        if (item->pinnedBatchId && dropped.contains(*item->pinnedBatchId))
            item->pinnedBatchId.reset();
    }
    Q_EMIT changed();
}

void BillCart::applyStock(const QList<StockShort>& shorts) {
    for (const StockShort& s : shorts)
        updateBatch(s.batchId, [&](const SaleBatch& b) { return b.copyWith({.qty = s.availableUnits}); });
    Q_EMIT changed();
}

void BillCart::acceptPrices(const QList<StalePrice>& prices) {
    for (const StalePrice& p : prices) {
        updateBatch(p.batchId, [&](const SaleBatch& b) {
            // The new MRP travels with the new version, and requestBody sends both.
            return b.copyWith({.mrpPaise = p.mrpPaise, .version = p.batchVersion});
        });
    }
    Q_EMIT changed();
}

QCoro::Task<> BillCart::refreshUnsynced() {
    QPointer<BillCart> self(this);
    // The keys are copied first, because the map can change (items removed) while the loader is
    // suspended.
    const QStringList productIds = m_batches.keys();
    for (const QString& productId : productIds) {
        const auto current = m_batches.constFind(productId);
        if (current == m_batches.cend() ||
            std::none_of(current->begin(), current->end(), [](const SaleBatch& b) { return b.version == 0; }))
            continue;
        const std::vector<SaleBatch> fresh = co_await m_loader(productId);
        if (!self)
            co_return;
        // The item may have gone while the loader ran; its batches are not brought back.
        const auto list = m_batches.find(productId);
        if (list == m_batches.end())
            continue;
        // Only batches with version 0 are replaced, each by the fresh batch with the same id.
        // Fresh batches not already in the list are not added, so the list keeps its length and
        // order.
        for (SaleBatch& batch : list.value()) {
            if (batch.version != 0)
                continue;
            const auto it = std::find_if(fresh.begin(), fresh.end(),
                                         [&](const SaleBatch& f) { return f.id == batch.id; });
            if (it != fresh.end())
                batch = *it;
        }
    }
    Q_EMIT changed();
}

// Returns a copy sorted by expiry. The sort is stable, so batches with equal expiry keep their
// load order. A null item gives an empty list.
std::vector<SaleBatch> BillCart::batchesOf(const CartItem* item) const {
    if (!item)
        return {};
    std::vector<SaleBatch> out = m_batches.value(item->productId);
    std::stable_sort(out.begin(), out.end(),
                     [](const SaleBatch& a, const SaleBatch& b) { return a.expiry < b.expiry; });
    return out;
}

FefoAllocation BillCart::allocationAt(const CartItem& item, const QDateTime& now) const {
    const auto it = m_batches.constFind(item.productId);
    // With nothing loaded for the product, the whole wanted quantity is reported as shortfall.
    if (it == m_batches.cend())
        return FefoAllocation{.takes = {}, .shortfall = item.qty};
    return Fefo::allocate(*it, item.qty, item.pinnedBatchId, now);
}

// Counts units in batches that are not expired at `now`, whatever the item's pin.
qint64 BillCart::availableAt(const CartItem& item, const QDateTime& now) const {
    const auto it = m_batches.constFind(item.productId);
    if (it == m_batches.cend())
        return 0;
    qint64 sum = 0;
    for (const SaleBatch& batch : *it) {
        if (batch.qty >= 1 && !batch.isExpiredOn(now))
            sum += batch.qty;
    }
    return sum;
}

// Each public read takes one clock reading and passes it down, so one answer is never split across
// two times.
FefoAllocation BillCart::allocation(const CartItem* item) const {
    return item ? allocationAt(*item, m_clock.now()) : FefoAllocation{};
}

qint64 BillCart::available(const CartItem* item) const {
    return item ? availableAt(*item, m_clock.now()) : 0;
}

// Priority: the batch's own rate, then the shop default, then the constant.
int BillCart::rateOf(const SaleBatch& batch) const {
    if (batch.gstRateBp)
        return *batch.gstRateBp;
    if (m_shop)
        return static_cast<int>(m_shop->defaultGstRateBp);
    return kFallbackGstRateBp;
}

// Inter-state is decided once for all lines. Each batch take becomes one line, so an item split
// over two batches gives two lines, each with its own rate, MRP and pack price. An item with no
// takes gives no line.
std::vector<CartLine> BillCart::linesAt(const QDateTime& now) const {
    const bool interState = isInterState();
    std::vector<CartLine> out;
    out.reserve(m_items.size());
    for (const auto& item : m_items) {
        const FefoAllocation allocation = allocationAt(*item, now);
        for (const BatchTake& take : allocation.takes) {
            const int rate = rateOf(take.batch);
            const GstLine gst =
                GstMath::line(item->discountBp, rate, interState, take.batch.mrpPaise,
                              PackSize::pricePack(take.batch.unit, take.batch.packSize), take.qty);
            out.push_back(CartLine{
                .item = item.get(), .batch = take.batch, .units = take.qty, .gstRateBp = rate, .gst = gst});
        }
    }
    return out;
}

GstTotals BillCart::totalsOf(const std::vector<CartLine>& lines) {
    QList<GstLine> gst;
    gst.reserve(static_cast<qsizetype>(lines.size()));
    for (const CartLine& line : lines)
        gst.append(line.gst);
    return GstMath::totals(gst);
}

std::vector<CartLine> BillCart::lines() const {
    return linesAt(m_clock.now());
}

// Rebuilds the lines on every call; nothing is cached between reads.
GstTotals BillCart::totals() const {
    return totalsOf(lines());
}

// Priority: the explicitly chosen state, then the first two characters of a valid normalised
// GSTIN, then the shop's own state. A GSTIN that is typed but invalid is skipped.
std::optional<QString> BillCart::placeOfSupply() const {
    if (m_fields.chosenStateCode)
        return m_fields.chosenStateCode;
    const QString gstin = Gstin::normalize(m_fields.customerGstin);
    if (Gstin::isValid(gstin))
        return gstin.left(2);
    if (m_shop && m_shop->stateCode)
        return m_shop->stateCode;
    return std::nullopt;
}

bool BillCart::isInterState() const {
    // Without a shop state code, every bill counts as intra-state. When the place falls back to
    // the shop's state, the comparison is equal and the result is false.
    if (!m_shop || !m_shop->stateCode || m_shop->stateCode->isEmpty())
        return false;
    const std::optional<QString> place = placeOfSupply();
    return place && !place->isEmpty() && *place != *m_shop->stateCode;
}

// Credit takes nothing now. With no amount entered, the bill counts as paid in full.
qint64 BillCart::receivedOf(qint64 total) const {
    if (m_fields.paymentMode == PaymentMode::Credit)
        return 0;
    return m_fields.amountReceived.value_or(total);
}

qint64 BillCart::received() const {
    return receivedOf(totals().total);
}

qint64 BillCart::balance() const {
    const qint64 total = totals().total;
    // Floored at 0, so an over-payment shows a zero balance; problem reports it separately.
    return std::max<qint64>(total - receivedOf(total), 0);
}

// Looks only at batches the current split actually takes from, not at every loaded batch.
bool BillCart::hasUnsyncedBatches() const {
    const std::vector<CartLine> all = lines();
    return std::any_of(all.begin(), all.end(), [](const CartLine& l) { return l.batch.version == 0; });
}

// Returns only the first failing check, in this order: empty cart, stock, GSTIN, phone,
// over-payment, credit without an account, amount due without an account. An empty GSTIN or phone
// passes.
std::optional<QString> BillCart::problem() const {
    if (m_items.empty())
        return QStringLiteral("Add at least one medicine.");
    const QDateTime now = m_clock.now();
    for (const auto& item : m_items) {
        // The message gives the units sellable now, followed by the item's own unit text and name.
        if (allocationAt(*item, now).shortfall != 0) {
            return QStringLiteral("Only %1 %2 of %3 can be sold.")
                .arg(QString::number(availableAt(*item, now)), item->unit, item->name);
        }
    }
    const QString gstin = Gstin::normalize(m_fields.customerGstin);
    if (!gstin.isEmpty() && !Gstin::isValid(gstin))
        return QStringLiteral("The customer's GSTIN is not valid.");
    const QString phone = m_fields.customerPhone.trimmed();
    if (!phone.isEmpty() && !validPhone(phone))
        return QStringLiteral("The customer's phone number is not valid.");
    // The same `now` as the stock checks, so the total is built from the same split.
    const qint64 total = totalsOf(linesAt(now)).total;
    const qint64 received = receivedOf(total);
    if (received > total)
        return QStringLiteral("The amount received is more than the bill total.");
    if (m_fields.paymentMode == PaymentMode::Credit && !m_party)
        return QStringLiteral("Choose the customer's account for a credit bill.");
    const qint64 due = std::max<qint64>(total - received, 0);
    if (due > 0 && !m_party)
        return QStringLiteral("Choose the customer's account for the %1 still to pay.").arg(Inr::format(due));
    return std::nullopt;
}

// The lines are read once, so the received amount and the line list agree. received_paise is left
// out for credit. customer_state_code is only the explicit choice, never the derived place of
// supply. Each line carries the batch's MRP and version as currently held.
Json BillCart::requestBody(const QString& deviceId) const {
    const std::vector<CartLine> all = linesAt(m_clock.now());
    Json body = Json::object();
    body["id"] = m_requestId.toStdString();
    body["device_id"] = deviceId.toStdString();
    body["payment_mode"] = m_fields.paymentMode.name().toStdString();
    if (m_fields.paymentMode != PaymentMode::Credit)
        body["received_paise"] = receivedOf(totalsOf(all).total);
    body["party_id"] = m_party ? Json(m_party->id.toStdString()) : Json(nullptr);
    body["customer_name"] = textOrNull(m_fields.customerName.trimmed());
    body["customer_phone"] = textOrNull(m_fields.customerPhone.trimmed());
    body["customer_gstin"] = textOrNull(Gstin::normalize(m_fields.customerGstin));
    body["customer_state_code"] =
        m_fields.chosenStateCode ? Json(m_fields.chosenStateCode->toStdString()) : Json(nullptr);
    body["customer_address"] = textOrNull(m_fields.customerAddress.trimmed());
    Json lines = Json::array();
    for (const CartLine& line : all) {
        Json l = Json::object();
        l["batch_id"] = line.batch.id.toStdString();
        l["qty_units"] = line.units;
        l["mrp_paise"] = line.batch.mrpPaise;
        l["batch_version"] = line.batch.version;
        l["discount_bp"] = line.item->discountBp;
        lines.push_back(std::move(l));
    }
    body["lines"] = std::move(lines);
    return body;
}
