/*
 * Checks MedicineNameKey, which turns a medicine name into lower-case tokens and into two sorted
 * keys used to decide whether two names denote the same medicine. full sorts every token, core
 * drops the form tokens, and hasForm tells whether any form was seen. matches compares two keys
 * built this way.
 */
#include "domain/MedicineNameKey.h"

#include <gtest/gtest.h>

TEST(MedicineNameKeyTest, TokensAndKeys) {
    struct Case {
        const char* name;
        const char* tokens;
        const char* full;
        const char* core;
        bool hasForm;
    };
    // Pack counts such as 10 x 15, 10x15, 10 s and 1.5 x 10 vanish, but 10 x 1.5 stays as tokens.
    // mg disappears while ml stays. Forms shorten: Tablets to tab, Syrup to syp, Solution to sol.
    const Case cases[] = {
        {"Paracetamol 500mg Tablet 10s", "paracetamol 500 tab", "500 paracetamol tab", "500 paracetamol",
         true},
        {"Cetirizine 10 x 15", "cetirizine", "cetirizine", "cetirizine", false},
        {"Cetirizine 10x15", "cetirizine", "cetirizine", "cetirizine", false},
        {"PARACETAMOL-650 TABLETS 15s", "paracetamol 650 tab", "650 paracetamol tab", "650 paracetamol",
         true},
        {"500 mg", "500", "500", "500", false},
        {"Vitamin 10 s", "vitamin", "vitamin", "vitamin", false},
        {"Azee 1.5 x 10", "azee", "azee", "azee", false},
        {"Azee 10 x 1.5", "azee 10 x 1.5", "1.5 10 azee x", "1.5 10 azee x", false},
        {"Crocin 120ml Syrup", "crocin 120 ml syp", "120 crocin ml syp", "120 crocin ml", true},
        {"Betadine Oint / Solution", "betadine oint sol", "betadine oint sol", "betadine", true},
        {"Zinc 20", "zinc 20", "20 zinc", "20 zinc", false},
        {"--", "", "", "", false},
        {"Tab", "tab", "tab", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(MedicineNameKey::tokens(name).join(' '), QString::fromUtf8(c.tokens));
        const MedicineNameKey key = MedicineNameKey::of(name);
        EXPECT_EQ(key.full(), QString::fromUtf8(c.full));
        EXPECT_EQ(key.core(), QString::fromUtf8(c.core));
        EXPECT_EQ(key.hasForm(), c.hasForm);
    }
}

TEST(MedicineNameKeyTest, Matches) {
    struct Case {
        const char* a;
        const char* b;
        bool matches;
    };
    // Word order does not matter. A form on only one side still matches, but different forms do
    // not. Names that leave no core never match.
    const Case cases[] = {
        {"Paracetamol 650 Tab", "PARACETAMOL-650", true},
        {"Paracetamol 650 Tab", "paracetamol 650 tablets", true},
        {"Paracetamol 650 Tab", "Paracetamol 650 Syrup", false},
        {"650 Paracetamol", "Paracetamol 650", true},
        {"Paracetamol 650", "Paracetamol 500", false},
        {"--", "--", false},
        {"", "", false},
        {"Tab", "Cap", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(
            MedicineNameKey::of(QString::fromUtf8(c.a)).matches(MedicineNameKey::of(QString::fromUtf8(c.b))),
            c.matches);
    }
}
