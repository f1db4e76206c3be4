/*
 * Derives the figures stock needs from one reviewed invoice line. matched decides whether a
 * matched product or the line's own values govern; stockUnit and countsPieces build on it, and
 * stockQuantity, pricePack, mrpPerUnit and costPerUnit turn invoice pack figures into stored units
 * and prices. problems and warnings judge the line for review, and toMedicine assembles the batch
 * record from these results.
 */
#include "domain/InvoiceDraftLine.h"

#include "core/Dates.h"
#include "core/Money.h"
#include "domain/PackSize.h"

#include <cmath>
#include <limits>

InvoiceDraftLine InvoiceDraftLine::copyWith(const QString& newUnit, const Changes& changes) const {
    InvoiceDraftLine line = *this;
    line.unit = newUnit;
    line.name = changes.name.value_or(name);
    line.manufacturer = changes.manufacturer.value_or(manufacturer);
    line.batchNo = changes.batchNo.value_or(batchNo);
    // expiry has no clear flag, so copyWith can replace it but never unset it, unlike mfgDate and
    // gstPercent.
    if (changes.expiry)
        line.expiry = changes.expiry;
    if (changes.clearMfgDate)
        line.mfgDate.reset();
    else if (changes.mfgDate)
        line.mfgDate = changes.mfgDate;
    line.quantity = changes.quantity.value_or(quantity);
    line.freeQuantity = changes.freeQuantity.value_or(freeQuantity);
    line.mrp = changes.mrp.value_or(mrp);
    line.rate = changes.rate.value_or(rate);
    line.discountPercent = changes.discountPercent.value_or(discountPercent);
    if (changes.clearGstPercent)
        line.gstPercent.reset();
    else if (changes.gstPercent)
        line.gstPercent = changes.gstPercent;
    line.hsn = changes.hsn.value_or(hsn);
    line.unitsPerPack = changes.unitsPerPack.value_or(unitsPerPack);
    if (changes.product)
        line.product = changes.product;
    line.asNew = changes.asNew.value_or(asNew);
    return line;
}

InvoiceDraftLine InvoiceDraftLine::copyWith(const QString& newUnit) const {
    return copyWith(newUnit, Changes());
}

const ProductStock* InvoiceDraftLine::matched() const {
    // With asNew set the match counts as absent, so unit, pack size and the product fields of
    // toMedicine fall back to the line's own.
    return product && !asNew ? &*product : nullptr;
}

QString InvoiceDraftLine::stockUnit() const {
    const ProductStock* match = matched();
    return match != nullptr ? match->unit() : unit;
}

bool InvoiceDraftLine::countsPieces() const {
    const QString u = stockUnit();
    return (u == QLatin1String("Tablets") || u == QLatin1String("Capsules") || u == QLatin1String("ML")) &&
           unitsPerPack > 1;
}

qint64 InvoiceDraftLine::stockQuantity() const {
    // 3 bought and 1 free packs of 10 in unit "Tablets" give (3 + 1) × 10 = 40 pieces; in unit
    // "Strips" they give 4.
    return (quantity + freeQuantity) * (countsPieces() ? unitsPerPack : 1);
}

int InvoiceDraftLine::pricePack() const {
    const ProductStock* match = matched();
    return PackSize::pricePack(stockUnit(), match != nullptr ? match->packSize() : unitsPerPack);
}

double InvoiceDraftLine::mrpPerUnit() const {
    const double divisor = countsPieces() ? unitsPerPack : 1;
    // mrp is per invoice pack: dividing by unitsPerPack gives one piece's price and pricePack
    // scales it to what a stored price covers, so mrp 50 over 10 pieces with a pricePack of 10
    // stays 50.00.
    return Money::roundToPaise(mrp * pricePack() / divisor);
}

double InvoiceDraftLine::costPerUnit() const {
    const double divisor = countsPieces() ? unitsPerPack : 1;
    // The discount applies to the rate first: rate 40 at 10% off, with pricePack and divisor both
    // 1, gives 36.00.
    return Money::roundToPaise(rate * (1 - discountPercent / 100) * pricePack() / divisor);
}

std::optional<int> InvoiceDraftLine::gstRateBp() const {
    if (!gstPercent || *gstPercent < 0 || *gstPercent > 100)
        return std::nullopt;
    return static_cast<int>(*Money::basisPoints(*gstPercent));
}

QStringList InvoiceDraftLine::problems() const {
    QStringList out;
    if (name.trimmed().isEmpty())
        out.append(QStringLiteral("Name missing"));
    if (!expiry)
        out.append(QStringLiteral("Expiry date missing"));
    if (quantity + freeQuantity < 1)
        out.append(QStringLiteral("Quantity missing"));
    if (expiry && mfgDate && !(*mfgDate < *expiry))
        out.append(QStringLiteral("Expiry must be after the manufacture date"));
    return out;
}

QStringList InvoiceDraftLine::warnings(const QDateTime& now) const {
    QStringList out;
    if (batchNo.trimmed().isEmpty())
        out.append(QStringLiteral("No batch number"));
    if (!(mrp > 0))
        out.append(QStringLiteral("No MRP"));
    if (!(rate > 0))
        out.append(QStringLiteral("No purchase rate"));
    // Only the date part of now is compared, so a line expiring today is not yet expired.
    if (expiry && *expiry < now.date())
        out.append(QStringLiteral("Already expired"));
    return out;
}

Medicine InvoiceDraftLine::toMedicine(const QString& medicineId, const QDateTime& now) const {
    const ProductStock* match = matched();
    // Product fields come from the matched product's first batch, while batch number, prices and
    // dates come from the line.
    const Medicine* first = match != nullptr ? &match->first() : nullptr;
    Medicine medicine;
    medicine.id = medicineId;
    // Left empty for the stock store to tie the batch to a product.
    medicine.productId = QString();
    medicine.name = first != nullptr ? first->name : name.trimmed();
    medicine.brand = first != nullptr ? first->brand : manufacturer.trimmed();
    medicine.category = first != nullptr ? first->category : QStringLiteral("Uncategorised");
    medicine.batchNo = batchNo.trimmed();
    medicine.barcode = first != nullptr ? first->barcode : barcode.trimmed();
    // Clamped because the record holds an int while stockQuantity is 64-bit.
    medicine.quantity = static_cast<int>(std::min<qint64>(stockQuantity(), std::numeric_limits<int>::max()));
    medicine.unit = stockUnit();
    medicine.packSize = first != nullptr ? first->packSize : unitsPerPack;
    medicine.lowStockThreshold = first != nullptr ? first->lowStockThreshold : 10;
    medicine.purchasePrice = costPerUnit();
    medicine.sellingPrice = mrpPerUnit();
    medicine.mfgDate = mfgDate ? std::optional<QDateTime>(localMidnight(*mfgDate)) : std::nullopt;
    // A missing expiry falls back to now rather than an invalid date; problems already reports
    // such a line.
    medicine.expiryDate = expiry ? localMidnight(*expiry) : now;
    medicine.notes = first != nullptr ? first->notes : QString();
    medicine.createdAt = now;
    medicine.updatedAt = now;
    medicine.isDeleted = false;
    // A matched product's blank HSN or missing GST rate gives way to the line's own.
    medicine.hsn = first != nullptr && !first->hsn.trimmed().isEmpty() ? first->hsn : hsn.trimmed();
    medicine.gstRateBp = first != nullptr && first->gstRateBp ? first->gstRateBp : gstRateBp();
    return medicine;
}
