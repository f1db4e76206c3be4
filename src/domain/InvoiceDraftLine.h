#pragma once

#include "domain/Medicine.h"
#include "domain/ProductStock.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One editable line of a supplier invoice under review: the values as read (or as the user corrected
// them) and, where possible, the product in stock it was matched to. Prices are rupees per invoice
// pack as printed. A value: edit it through copyWith.
struct InvoiceDraftLine {
    QString id; // "l0", "l1", ... for lines read by the server; a UUID for lines typed in
    QString name;
    QString manufacturer;
    QString pack; // the pack text as printed ("10 x 10", "100ml")
    QString batchNo;
    std::optional<QDate> expiry;
    std::optional<QDate> mfgDate;
    qint64 quantity = 0;     // packs bought
    qint64 freeQuantity = 0; // free packs
    double mrp = 0;
    double rate = 0; // purchase rate before discount
    double discountPercent = 0;
    std::optional<double> gstPercent;
    QString hsn;
    QString barcode;
    QString unit; // the line's own stock unit
    int unitsPerPack = 1;
    std::optional<ProductStock> product; // values are those of its first batch
    bool asNew = false;                  // the user chose a new product; the match is then ignored

    // Replacements for copyWith (designated initialisers); a field left empty keeps the current value.
    struct Changes {
        std::optional<QString> name{};
        std::optional<QString> manufacturer{};
        std::optional<QString> batchNo{};
        std::optional<QDate> expiry{};
        std::optional<QDate> mfgDate{};
        bool clearMfgDate = false; // wins over mfgDate
        std::optional<qint64> quantity{};
        std::optional<qint64> freeQuantity{};
        std::optional<double> mrp{};
        std::optional<double> rate{};
        std::optional<double> discountPercent{};
        std::optional<double> gstPercent{};
        bool clearGstPercent = false; // wins over gstPercent
        std::optional<QString> hsn{};
        std::optional<int> unitsPerPack{};
        std::optional<ProductStock> product{};
        std::optional<bool> asNew{};
    };

    // A copy with the new unit and the given replacements; id, pack and barcode are always kept.
    [[nodiscard]] InvoiceDraftLine copyWith(const QString& newUnit, const Changes& changes) const;
    [[nodiscard]] InvoiceDraftLine copyWith(const QString& newUnit) const;

    // The matched product unless the line is to become a new product.
    [[nodiscard]] const ProductStock* matched() const;

    // The unit the stock is kept in: the matched product's, else the line's own.
    [[nodiscard]] QString stockUnit() const;
    // Stock is kept in loose pieces (tablets, capsules, ml of packs larger than 1).
    [[nodiscard]] bool countsPieces() const;
    // The units added to stock: bought and free packs, in pieces when countsPieces.
    [[nodiscard]] qint64 stockQuantity() const;
    // The stock units one stored price covers.
    [[nodiscard]] int pricePack() const;
    // The MRP and the discounted purchase price per price pack, rounded to paise.
    [[nodiscard]] double mrpPerUnit() const;
    [[nodiscard]] double costPerUnit() const;
    // The GST rate in basis points when gstPercent is from 0 to 100.
    [[nodiscard]] std::optional<int> gstRateBp() const;

    // Blocking problems, in the order the review lists them.
    [[nodiscard]] QStringList problems() const;
    [[nodiscard]] bool isValid() const { return problems().isEmpty(); }
    // Notes that do not block adding the line.
    [[nodiscard]] QStringList warnings(const QDateTime& now) const;

    // The batch to add to local stock; the stock store finds or makes its product.
    [[nodiscard]] Medicine toMedicine(const QString& medicineId, const QDateTime& now) const;
};
