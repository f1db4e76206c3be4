// Input credit set off against output tax head against head, in the order the CGST Act lays down.
#include "support/trial/TrialGstSetOff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace trial {

void PrintTo(const TaxHeads& h, std::ostream* out) {
    *out << "{IGST " << h.igst << ", CGST " << h.cgst << ", SGST " << h.sgst << "}";
}

namespace {

struct SetOffCase {
    const char* what;
    TaxHeads tax;
    TaxHeads credit;
    TaxHeads fromIgst;
    TaxHeads fromCgst;
    TaxHeads fromSgst;
};

// All in paise.
const SetOffCase kSetOffCases[] = {
    // Bought from another state, sold locally: the IGST credit covers what the heads' own credit does not
    // (1875 each), shared in proportion; 675 a head is left for cash.
    {"IGST credit where CGST and SGST credit fall short",
     {0, 3000, 3000},
     {2400, 1125, 1125},
     {0, 1200, 1200},
     {0, 1125, 0},
     {0, 0, 1125}},
    // IGST credit beyond the shortfalls is still used first; 525 of each head's own credit carries forward.
    {"IGST credit used before CGST and SGST credit",
     {0, 3000, 3000},
     {4800, 1125, 1125},
     {0, 2400, 2400},
     {0, 600, 0},
     {0, 0, 600}},
    {"IGST credit against IGST first, the rest carried",
     {1000, 500, 500},
     {5000, 200, 0},
     {1000, 500, 500},
     {},
     {}},
    // Sold to other states, bought locally: CGST and SGST credit pay IGST once their own heads are paid,
    // in proportion to what is left of them.
    {"CGST and SGST credit against IGST",
     {5000, 1000, 1000},
     {1000, 3000, 2000},
     {1000, 0, 0},
     {2000, 1000, 0},
     {1000, 0, 1000}},
    {"CGST credit never pays SGST", {0, 0, 2000}, {0, 5000, 0}, {}, {}, {}},
    {"SGST credit never pays CGST", {0, 2000, 0}, {0, 0, 5000}, {}, {}, {}},
    // Shortfalls of 1000 and 3000 share 1001 of IGST credit as 250 and 751.
    {"uneven shortfalls shared in proportion", {0, 1000, 3000}, {1001, 0, 0}, {0, 250, 751}, {}, {}},
    {"heads below nothing count as nothing",
     {-500, 1000, 1000},
     {-200, 300, 300},
     {},
     {0, 300, 0},
     {0, 0, 300}},
};

TEST(TrialGstSetOffTest, CreditIsSetOffInTheOrderOfTheLaw) {
    for (const SetOffCase& c : kSetOffCases) {
        SCOPED_TRACE(c.what);
        const CreditSetOff s = setOffCredit(c.tax, c.credit);
        EXPECT_EQ(s.fromIgst, c.fromIgst);
        EXPECT_EQ(s.fromCgst, c.fromCgst);
        EXPECT_EQ(s.fromSgst, c.fromSgst);
        // Whatever the case: no head is paid beyond its tax, no credit is used beyond what there is, CGST
        // and SGST credit never pay each other, and they are used only once no IGST credit is left.
        const TaxHeads paid = s.paid();
        const TaxHeads used = s.used();
        const auto nonNegative = [](const TaxHeads& h) {
            return TaxHeads{std::max<qint64>(h.igst, 0), std::max<qint64>(h.cgst, 0),
                            std::max<qint64>(h.sgst, 0)};
        };
        const TaxHeads tax = nonNegative(c.tax);
        const TaxHeads credit = nonNegative(c.credit);
        EXPECT_LE(paid.igst, tax.igst);
        EXPECT_LE(paid.cgst, tax.cgst);
        EXPECT_LE(paid.sgst, tax.sgst);
        EXPECT_LE(used.igst, credit.igst);
        EXPECT_LE(used.cgst, credit.cgst);
        EXPECT_LE(used.sgst, credit.sgst);
        EXPECT_EQ(s.fromCgst.sgst, 0);
        EXPECT_EQ(s.fromSgst.cgst, 0);
        if (used.igst < credit.igst) {
            EXPECT_EQ(used.cgst + used.sgst, 0) << "CGST or SGST credit used while IGST credit was left";
        }
    }
}

} // namespace

} // namespace trial
