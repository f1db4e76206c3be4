#pragma once

#include <QString>
#include <QtGlobal>

// Pack rules. Stock is counted in loose units while MRP and purchase rate are quoted per pack: for
// "Tablets", "Capsules" and "ML" with a pack size of 2 or more one price covers the whole pack, for
// every other unit one price covers one unit. Unit words are compared exactly; bring input into
// form with AppConstants::canonicalUnit first.
class PackSize {
public:
    PackSize() = delete;

    static constexpr int minimum = 1;
    static constexpr int maximum = 10000;

    // Whether loose counting applies: packSize >= 2 and a unit of tablets, capsules or millilitres.
    [[nodiscard]] static bool applies(const QString& unit, int packSize);

    // The units one MRP or purchase price covers: packSize when applies(), else 1.
    [[nodiscard]] static int pricePack(const QString& unit, int packSize);

    // A pack size from free text ("10x10", "strip of 15's", "200 ml bottle", "10"), from 1 to 10000;
    // 1 when nothing in the text reads as one.
    [[nodiscard]] static int parse(const QString& text);

    // "tablet", "capsule", "ml", or any other unit in lower case.
    [[nodiscard]] static QString pieceNoun(const QString& unit);

    // "bottle" for "ML", "strip" for every other unit.
    [[nodiscard]] static QString packNoun(const QString& unit);

    // "2 strips + 5 tablets"; empty when packs do not apply or qty is negative.
    [[nodiscard]] static QString breakdown(qint64 qty, const QString& unit, int packSize);

    // "25 Tablets (2 strips + 5 tablets)", or "3 Bottles" where there is no breakdown, and "5 Tablets"
    // under one pack, where the breakdown would add nothing.
    [[nodiscard]] static QString stock(qint64 qty, const QString& unit, int packSize);

    // "ML per bottle": the caption of the pack-size field.
    [[nodiscard]] static QString perPackLabel(const QString& unit);
};
