/*
 * Checks the name normalisation used to match products and the key built from it. Batches whose
 * text differs only in spacing and case must share a key, while a different unit or brand must
 * give a different one.
 */
#include "domain/ProductKey.h"

#include "domain/Medicine.h"
#include "support/MedicineBuilder.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::MedicineBuilder;

// normName trims, folds each whitespace run, Unicode blanks included, into one space and
// lowercases non-ASCII letters too. A null, empty or all-blank input gives a null QString.
TEST(NormNameTest, MatchingKey) {
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral(""), QString()},
        {QStringLiteral(" \t\n "), QString()},
        {QStringLiteral("  Crocin\tAdvance  500MG "), QStringLiteral("crocin advance 500mg")},
        {QStringLiteral("Dolo\r\n650"), QStringLiteral("dolo 650")},
        {QStringLiteral("Para\u00A0\u2003cetamol"), QStringLiteral("para cetamol")},
        {QStringLiteral("\u3000Zinc\u2028Tab\u0085"), QStringLiteral("zinc tab")},
        {QStringLiteral("ÉLAN   Syrup"), QStringLiteral("élan syrup")},
        {QStringLiteral("a\u200Bb"), QStringLiteral("a\u200Bb")}, // zero-width space is not whitespace
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(normName(input), expected);
    }
}

TEST(ProductKeyTest, NameSpacingAndCaseUnitAndBrandTellProductsApart) {
    const Medicine base = MedicineBuilder("b1").name("Dolo 650").unit("tablet").brand("Micro Labs");
    // The key joins name, unit and brand in that order with "|", each normalised, so " micro LABS
    // " matches "Micro Labs".
    EXPECT_EQ(productKey(base), QStringLiteral("dolo 650|tablet|micro labs"));
    // Another batch of the same product: other spacing and case in the name and the brand.
    EXPECT_EQ(productKey(MedicineBuilder("b2").name("  DOLO\t650 ").unit("tablet").brand(" micro LABS ")),
              productKey(base));
    EXPECT_NE(productKey(MedicineBuilder("b3").name("Dolo 650").unit("strip").brand("Micro Labs")),
              productKey(base));
    EXPECT_NE(productKey(MedicineBuilder("b4").name("Dolo 650").unit("tablet").brand("Cipla")),
              productKey(base));
}

} // namespace
