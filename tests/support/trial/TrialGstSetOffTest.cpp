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
    // Sold to other states, bought locally: CGST and SGST credit pay IGST once their own heads are paid.
    {"CGST and SGST credit against IGST",
     {5000, 1000, 1000},
     {1000, 3000, 2000},
     {1000, 0, 0},
     {2000, 1000, 0},
     {1000, 0, 1000}},
    // 2000 of IGST is left once IGST credit and the heads' own tax are paid, and 2000 of CGST and 1000 of
    // SGST credit to pay it: all of it from CGST credit, 1000 of SGST credit carried (shared in
    // proportion, 1333 and 667, SGST credit would pay IGST while CGST credit was left).
    {"SGST credit against IGST only once no CGST credit is left",
     {3000, 1000, 1000},
     {1000, 3000, 2000},
     {1000, 0, 0},
     {2000, 1000, 0},
     {0, 0, 1000}},
    // 3000 of IGST left; 1000 of CGST credit pays it first, then 2000 of the 3000 of SGST credit (in
    // proportion it would be 750 and 2250).
    {"SGST credit pays the IGST that CGST credit leaves",
     {3000, 1000, 1000},
     {0, 2000, 4000},
     {},
     {1000, 1000, 0},
     {2000, 0, 1000}},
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

struct MonthCase {
    const char* what;
    GstCarry opening;
    TaxHeads outputTax;
    TaxHeads netCredit;
    TaxHeads payable;
    TaxHeads cash;
    GstCarry closing;
};

// All in paise: {opening credit, negative liability brought forward}, the month's output tax and net
// credit, then what it owes, pays in cash and carries.
const MonthCase kMonthCases[] = {
    // May left 180.00 of CGST and 300.00 of SGST credit; June's 120.00 a head is paid from it and 60.00
    // and 180.00 are carried on.
    {"credit brought forward pays the month's tax",
     {{0, 18000, 30000}, {}},
     {0, 12000, 12000},
     {},
     {0, 12000, 12000},
     {},
     {{0, 6000, 18000}, {}}},
    // 240.00 a head: CGST 180.00 from credit and 60.00 in cash, SGST from its 300.00 credit, whose 60.00
    // left never pays CGST.
    {"CGST beyond its credit is paid in cash while SGST credit is left",
     {{0, 18000, 30000}, {}},
     {0, 24000, 24000},
     {},
     {0, 24000, 24000},
     {0, 6000, 0},
     {{0, 0, 6000}, {}}},
    {"credit notes beyond the month's tax are carried, not dropped",
     {},
     {0, -3000, -3000},
     {},
     {},
     {},
     {{}, {0, 3000, 3000}}},
    // July: 60.00 a head of tax less the 30.00 a head June's notes cut below nothing.
    {"a negative liability comes off the next month's tax",
     {{}, {0, 3000, 3000}},
     {0, 6000, 6000},
     {},
     {0, 3000, 3000},
     {0, 3000, 3000},
     {}},
    {"a debit note in a month without purchases is owed as tax, no credit carried below nothing",
     {},
     {},
     {0, -6000, -6000},
     {0, 6000, 6000},
     {0, 6000, 6000},
     {}},
    // 60.00 a head owed by the reversal: the IGST credit of 50.00 goes first, 20.00 a head where the
    // heads' own 40.00 falls short and the other 10.00 shared, 5.00 a head; the heads' credit pays 35.00.
    {"a reversal is paid from the credit brought forward, IGST credit first",
     {{5000, 4000, 4000}, {}},
     {},
     {0, -6000, -6000},
     {0, 6000, 6000},
     {},
     {{0, 500, 500}, {}}},
    {"credit notes beyond sales net against the month's reversal",
     {},
     {0, -2000, -2000},
     {0, -6000, -6000},
     {0, 4000, 4000},
     {0, 4000, 4000},
     {}},
    {"a head's negative liability never lowers another head's tax",
     {},
     {-1200, 600, 600},
     {0, 300, 300},
     {0, 600, 600},
     {0, 300, 300},
     {{}, {1200, 0, 0}}},
};

TEST(TrialGstSetOffTest, TheCreditLedgerAndNegativeLiabilityRunFromMonthToMonth) {
    for (const MonthCase& c : kMonthCases) {
        SCOPED_TRACE(c.what);
        const MonthSetOff m = setOffMonth(c.opening, c.outputTax, c.netCredit);
        EXPECT_EQ(m.payable, c.payable);
        EXPECT_EQ(m.cash, c.cash);
        EXPECT_EQ(m.closing.credit, c.closing.credit);
        EXPECT_EQ(m.closing.negativeLiability, c.closing.negativeLiability);
        // The books agree: the ledger runs opening + credited - used = closing, the tax owed is paid
        // through credit or in cash, and the month's liability is what it owes less what it carries.
        EXPECT_EQ(m.closing.credit, c.opening.credit + m.credited - m.setOff.used());
        EXPECT_EQ(m.payable, m.setOff.paid() + m.cash);
        EXPECT_EQ(m.payable - m.closing.negativeLiability,
                  c.outputTax + m.reversal - c.opening.negativeLiability);
        EXPECT_EQ(m.credited - m.reversal, c.netCredit);
        EXPECT_EQ(atLeastNothing(m.closing.credit), m.closing.credit);
        EXPECT_EQ(atLeastNothing(m.closing.negativeLiability), m.closing.negativeLiability);
        EXPECT_EQ(atLeastNothing(m.cash), m.cash);
    }
}

} // namespace

} // namespace trial
