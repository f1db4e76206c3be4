#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Optional replacements for Medicine::copyWith; a field left empty keeps the current value.
struct MedicineChanges {
    std::optional<QString> name{};
    std::optional<QString> brand{};
    std::optional<QString> category{};
    std::optional<QString> batchNo{};
    std::optional<QString> barcode{};
    std::optional<QString> unit{};
    std::optional<int> packSize{};
    std::optional<int> lowStockThreshold{};
    std::optional<double> purchasePrice{};
    std::optional<double> sellingPrice{};
    std::optional<QDateTime> mfgDate{};
    std::optional<QDateTime> expiryDate{};
    std::optional<QString> notes{};
    std::optional<QDateTime> updatedAt{};
    std::optional<QString> hsn{};
    std::optional<int> gstRateBp{};
    bool clearGstRate = false; // wins over gstRateBp
};

// One stock batch together with the data of its product: the record the stock store reads, the stock
// view holds and every stock screen shows and edits. A value: build it with every field given
// (designated initialisers), change it through copyWith.
struct Medicine {
    QString id{};        // batch id
    QString productId{}; // empty while the batch is not tied to a stored product
    QString name{};
    QString brand{}; // the product's manufacturer
    QString category{};
    QString batchNo{};
    QString barcode{};
    int quantity = 0; // loose units
    QString unit{};
    int packSize = 1;
    int lowStockThreshold = 10; // units, of the product
    double purchasePrice = 0;   // rupees per price pack
    double sellingPrice = 0;    // MRP, rupees per price pack
    std::optional<QDateTime> mfgDate{};
    QDateTime expiryDate{};
    QString notes{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    bool isDeleted = false; // batch or product soft-deleted
    QString hsn{};          // empty for none
    std::optional<int> gstRateBp{};

    using Changes = MedicineChanges;

    // The units one MRP or purchase price covers (PackSize::pricePack).
    [[nodiscard]] int pricePack() const;

    // sellingPrice × quantity ÷ pricePack, in rupees, unrounded.
    [[nodiscard]] double stockValue() const;

    // A copy with the new quantity and the given replacements. id, productId, createdAt and isDeleted
    // are always kept; a manufacturing date cannot be removed this way.
    [[nodiscard]] Medicine copyWith(int newQuantity, const Changes& changes = {}) const;

    // Reads the column aliases of the stock store's batch query (id, product_id, name, brand, ...,
    // gst_rate_bp). Absent and null keys take their defaults; none when "id" is missing or any value
    // is of the wrong JSON kind (a text for a number, a real for an integer) or out of range.
    [[nodiscard]] static std::optional<Medicine> fromMap(const Json& map);

    // The same 21 keys in the same order; dates as epoch milliseconds.
    [[nodiscard]] Json toMap() const;

    bool operator==(const Medicine&) const = default;
};

// Every member is relocatable (QString and QDateTime are), so lists grow by realloc.
Q_DECLARE_TYPEINFO(Medicine, Q_RELOCATABLE_TYPE);
