#pragma once

#include <QString>
#include <QStringList>

// The fixed word lists of the catalogue: the unit words offered in the medicine forms and the
// category names offered there and recognised when reading spreadsheets.
class AppConstants {
public:
    AppConstants() = delete;

    // "Tablets", "Strips", "Capsules", "Bottles", "ML", "Tubes", "Sachets", "Injections", "Pieces",
    // "Boxes", in this order.
    [[nodiscard]] static const QStringList& units();

    // The fifteen category names, "Uncategorised" first and "Other" last.
    [[nodiscard]] static const QStringList& categories();

    // The unit word used when none is given.
    [[nodiscard]] static QString defaultUnit() { return QStringLiteral("Tablets"); }

    // Free text as a unit word: trimmed; empty gives "Tablets"; a word of units() in any letter case
    // gives that word as the list spells it; anything else is kept as trimmed.
    [[nodiscard]] static QString canonicalUnit(const QString& text);
};
