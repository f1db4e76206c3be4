/*
 * Pins the fixed unit and category lists in their order, and how canonicalUnit tidies typed units.
 * It trims any Unicode blank, matches a known unit regardless of case, keeps an unknown unit as
 * trimmed, and turns blank input into Tablets.
 */
#include "core/AppConstants.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(AppConstantsTest, UnitsAndCategoriesInTheirOrder) {
    EXPECT_EQ(AppConstants::units(), QStringList({"Tablets", "Strips", "Capsules", "Bottles", "ML", "Tubes",
                                                  "Sachets", "Injections", "Pieces", "Boxes"}));
    const QStringList& categories = AppConstants::categories();
    // Between the ends, only the count and the entry at index 5 are fixed.
    EXPECT_EQ(categories.size(), 15);
    EXPECT_EQ(categories.first(), QStringLiteral("Uncategorised"));
    EXPECT_EQ(categories.at(5), QStringLiteral("Cough & Cold"));
    EXPECT_EQ(categories.last(), QStringLiteral("Other"));
}

TEST(AppConstantsTest, CanonicalUnit) {
    const struct {
        QString input;
        QString expected;
    } cases[] = {
        {"ml", "ML"},
        {" tablets ", "Tablets"},
        {"BOXES", "Boxes"},
        {"Vials", "Vials"},
        {"  Vials\t", "Vials"},
        {"", "Tablets"},
        {"   ", "Tablets"},
        {QString(), "Tablets"},
        // Every Unicode blank counts: no-break space, em space, ideographic space.
        {QStringLiteral("\u00A0capsules\u2003"), "Capsules"},
        {QStringLiteral("\u3000"), "Tablets"},
        {"Strip", "Strip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(AppConstants::canonicalUnit(c.input), c.expected);
    }
}
