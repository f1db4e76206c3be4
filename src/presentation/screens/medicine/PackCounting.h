#pragma once

#include "domain/Medicine.h"

#include <QList>
#include <QString>

#include <optional>

// What a change of unit does to the stored stock of an edited product: nothing, a refusal to explain
// (title, text; the save stops), or a question whose yes rescales every batch by num / den.
struct UnitConversion {
    enum class Kind { NoChange, Refusal, Question };
    Kind kind = Kind::NoChange;
    QString title{};
    QString text{};
    int num = 1;
    int den = 1;
};

// The stock, price and low-stock entries of the medicine form and the rules that convert them when the
// unit or the pack size changes, without any widget. Quantities are kept in loose units; in packs mode
// (a piece unit with a pack size of 2 or more) they are entered as whole packs plus loose pieces, and
// prices and the low-stock threshold are per pack.
//
//     PackCounting form{.quantity = "25", .packSize = "10", .lowStock = "15", .unit = "Tablets"};
//     form.initMode();                        // packs "2", loose "5", low-stock "2"
//     form.unit = "Strips";
//     const QString note = form.syncMode(QStringLiteral("Tablets"));   // quantity "25"
//
// The screen copies its fields in, runs a rule and copies them back; it calls syncMode only when an
// edit of the pack size is committed, so passing through other sizes on the way converts nothing.
struct PackCounting {
    // Whole numbers typed into the stock and low-stock fields have at most this many digits, so that
    // no count overflows.
    static constexpr int kMaxDigits = 9;

    QString quantity{};
    QString packSize{};
    QString packs{};
    QString loose{};
    QString lowStock{};
    QString purchase{};
    QString selling{};
    QString unit = QStringLiteral("Tablets");
    bool packsMode = false;
    int countingPackSize = 1;

    // "Tablets", "Capsules", "ML": the units that can be counted in packs.
    [[nodiscard]] static bool isPieceUnit(const QString& unit);

    // The pack size field, 1 to 10000 (1 when unreadable).
    [[nodiscard]] int packSizeValue() const;
    // packs × countingPackSize + loose, unreadable parts counting 0.
    [[nodiscard]] qint64 packsTotal() const;
    // The stock in units that a save stores.
    [[nodiscard]] qint64 quantityValue() const;
    // The low-stock threshold in units that a save stores (10 when unreadable, per pack in packs mode).
    [[nodiscard]] qint64 lowStockValue() const;

    // Once, after the fields were filled from a stored batch: shows its stock as packs and loose pieces
    // and its threshold in packs when the pack rule applies. Stored prices are already per pack.
    void initMode();
    // After a committed pack size (no fromUnit), a chosen unit (fromUnit = the unit before) or the
    // catalogue prefill (keepSelling when the catalogue gave the MRP). Answers a sentence for the user
    // when loose pieces could not be carried over, else an empty text.
    QString syncMode(const std::optional<QString>& fromUnit = std::nullopt, bool keepSelling = false);

    // A price field's text in rupees: 0 for an empty text, none for a text that is not a number.
    [[nodiscard]] static std::optional<double> readPrice(const QString& text);
    // A stored price as the form shows it: empty for 0, else the shortest decimal that reads back to the
    // same value, with ".0" on whole values (45 gives "45.0", 12.5 gives "12.5").
    [[nodiscard]] static QString priceText(double rupees);

    // What the stored batch's stock becomes when it is saved under `newUnit`: `productBatches` are all
    // batches of its product in the stock view (the batch alone when the product is not there), and
    // `formPackSize` the pack size typed in the form.
    [[nodiscard]] static UnitConversion unitConversion(const Medicine& batch,
                                                       const QList<Medicine>& productBatches,
                                                       const QString& newUnit, int formPackSize);

private:
    void splitQuantity(int n);
    void lowStockToPacks(int n);
    void lowStockToPieces(int n);
    void scalePrices(double factor, bool keepSelling);
};
