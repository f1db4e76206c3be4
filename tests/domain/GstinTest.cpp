/*
 * Tests GSTIN handling. normalize uppercases and strips every kind of whitespace, checkChar
 * computes the fifteenth character from the first fourteen, and isValid accepts only an exact,
 * already normalized, fifteen-character number whose check character matches and whose state code
 * is in the table. stateOf reads just the leading state code.
 */
#include "domain/Gstin.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(GstinTest, Normalize) {
    EXPECT_EQ(Gstin::normalize(" 27aapfu0939f1zv "), "27AAPFU0939F1ZV");
    EXPECT_EQ(Gstin::normalize("27 AAPFU 0939 F1ZV"), "27AAPFU0939F1ZV");
    // Non-breaking, em and ideographic spaces, tabs and newlines are removed as well as plain
    // spaces.
    EXPECT_EQ(Gstin::normalize(QStringLiteral("27\u00A0AAPFU\u20030939\tF1Z\nV\u3000")), "27AAPFU0939F1ZV");
    EXPECT_EQ(Gstin::normalize(""), "");
}

TEST(GstinTest, CheckChar) {
    EXPECT_EQ(Gstin::checkChar(u"27AAPFU0939F1Z"), QChar('V'));
    EXPECT_EQ(Gstin::checkChar(u"29AAGCB7383J1Z"), QChar('4'));
    EXPECT_EQ(Gstin::checkChar(u"07AAACI1195H1Z"), QChar('O'));
    // Thirteen characters, or lowercase letters, give a null QChar instead of a check character.
    EXPECT_EQ(Gstin::checkChar(u"27AAPFU0939F1"), QChar());
    EXPECT_EQ(Gstin::checkChar(u"27aapfu0939f1z"), QChar());
}

TEST(GstinTest, IsValid) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {"27AAPFU0939F1ZV", true},
        {"29AAGCB7383J1Z4", true},
        {"07AAACI1195H1ZO", true},
        {"97AAPFU0939F1ZO", true},
        {"27aapfu0939f1zv", false},
        {"27AAPFU 0939F1ZV", false},
        {" 27AAPFU0939F1ZV", false},
        {"27AAPFU0939F1ZV\n", false},
        {"27AAPFU0939F1ZW", false},
        // Right pattern and check character, but no such state.
        {"00AAPFU0939F1ZB", false},
        {"39AAPFU0939F1ZQ", false},
        {"99AAPFU0939F1ZK", false},
        {"27AAPFU0939F0ZV", false},
        {"27AAPFU0939F1YV", false},
        {"27AAPFU0939F1Z", false},
        {"", false},
    };
    // isValid does no normalizing of its own: lowercase, inner or outer spaces and a trailing
    // newline all fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Gstin::isValid(c.text), c.valid);
    }
    // Normalizing first turns the lowercase, spaced input into a valid number.
    EXPECT_TRUE(Gstin::isValid(Gstin::normalize("27aapfu 0939f1zv")));
}

TEST(GstinTest, StateOf) {
    const struct {
        QString text;
        std::optional<QString> state;
    } cases[] = {
        {"27AAPFU0939F1ZV", QStringLiteral("27")},
        {"07", QStringLiteral("07")},
        {"07 not a gstin", QStringLiteral("07")},
        {"2", std::nullopt},
        {"", std::nullopt},
        {"98AAPFU0939F1ZV", std::nullopt},
        {"7A", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Only the first two characters matter, and they must be digits naming a known state, so
        // "07 not a gstin" gives "07" while "98" and "7A" give nothing.
        EXPECT_EQ(Gstin::stateOf(c.text), c.state);
    }
}
