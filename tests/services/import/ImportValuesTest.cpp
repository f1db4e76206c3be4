/*
 * Tests the ImportValues helpers that turn raw spreadsheet cells into text, numbers, money in
 * paise, whole counts, quantities, units, categories and dates, each through a table of cases run
 * in a loop with the case's value printed as its trace. CellDate is checked first for its text
 * forms and for an equality that ignores the day when only a month is known. The last test calls
 * three of the helpers from many threads at once and checks that each call still gives the
 * expected answer.
 */
#include "services/import/ImportValues.h"

#include "CellPrinters.h"

#include <gtest/gtest.h>

#include <QtConcurrent>

#include <limits>

namespace {

// Renders a cell through the PrintTo overload into a string stream, so that SCOPED_TRACE names the
// case that failed.
std::string describe(const CellValue& value) {
    std::ostringstream out;
    PrintTo(value, &out);
    return out.str();
}

} // namespace

// A CellDate built with false holds only a year and a month. Its text drops the day, and it equals
// and hashes like any other month-only date in the same month, while a full date never equals a
// month-only one, even on the 1st. toString writes the year first with no zero padding of the
// year, as 987 shows, while ImportValues::text writes the day first with slashes.
TEST(CellDateTest, TextFormsAndEquality) {
    const CellDate withDay(QDate(2026, 3, 5));
    const CellDate monthOnly(QDate(2026, 3, 5), false);
    EXPECT_EQ(withDay.toString(), "2026-03-05");
    EXPECT_EQ(monthOnly.toString(), "2026-03");
    EXPECT_EQ(CellDate(QDate(987, 1, 9)).toString(), "987-01-09");
    EXPECT_EQ(ImportValues::text(withDay), "05/03/2026");
    EXPECT_EQ(ImportValues::text(monthOnly), "03/2026");

    EXPECT_EQ(monthOnly, CellDate(QDate(2026, 3, 20), false));
    EXPECT_EQ(qHash(monthOnly), qHash(CellDate(QDate(2026, 3, 20), false)));
    EXPECT_NE(monthOnly, CellDate(QDate(2026, 3, 1)));
    EXPECT_NE(withDay, CellDate(QDate(2026, 3, 6)));
    // A date cell and a text cell with the same characters stay unequal, so the variant's
    // alternative counts in the comparison.
    EXPECT_NE(CellValue(withDay), CellValue(QStringLiteral("2026-03-05")));
}

// text trims blanks, no-break spaces and tabs. It prints reals in the shortest form that reads
// back, such as 0.30000000000000004. Whole reals drop the fraction below 1e15, keep ".0" from 1e15
// up to 1e21, and switch to exponent form from there. Small values use exponents below 1e-6. NaN
// and the infinities get words, negative zero prints as 0, booleans read TRUE and FALSE, and an
// empty cell gives empty text.
TEST(ImportValuesTest, Text) {
    const struct {
        CellValue value;
        const char* expected;
    } cases[] = {
        {std::monostate{}, ""},
        {textCell(" \u00a0 Crocin 650\t"), "Crocin 650"},
        {wholeCell(-42), "-42"},
        {realCell(2.0), "2"},
        {realCell(-0.0), "0"},
        {realCell(2.5), "2.5"},
        {realCell(0.1 + 0.2), "0.30000000000000004"},
        {realCell(999999999999999.0), "999999999999999"},
        {realCell(1e15), "1000000000000000.0"},
        {realCell(123456789012345680000.0), "123456789012345680000.0"},
        {realCell(1e21), "1e+21"},
        {realCell(-1.5e300), "-1.5e+300"},
        {realCell(1234.5678), "1234.5678"},
        {realCell(0.000001), "0.000001"},
        {realCell(1.5e-7), "1.5e-7"},
        {realCell(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {realCell(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {true, "TRUE"},
        {false, "FALSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(ImportValues::text(c.value), QString::fromUtf8(c.expected));
    }
}

// Each value goes through all three parsers. parseNumber strips currency marks such as the rupee
// sign, Rs., INR and $, and a trailing "/-". It reads a comma before three digits as grouping and
// before one or two digits as a decimal point. parseMoney gives paise, rounding half up at the
// third decimal (10.125 gives 1013, 10.124999 gives 1012). parseWhole needs no fraction. Both
// refuse negatives and anything past ten million. Percentages, trailing currency words, exponents,
// empty text, booleans and dates give nothing.
TEST(ImportValuesTest, ParseNumberMoneyAndWhole) {
    const std::optional<double> none;
    const struct {
        CellValue value;
        std::optional<double> number;
        std::optional<qint64> paise;
        std::optional<qint64> whole;
    } cases[] = {
        {textCell("₹ 1,20,000.50"), 120000.5, 12000050, none},
        {textCell("Rs.450/-"), 450, 45000, 450},
        {textCell("rs 450 /-"), 450, 45000, 450},
        {textCell("INR\u00a099"), 99, 9900, 99},
        {textCell("$ 3"), 3, 300, 3},
        {textCell("12,5"), 12.5, 1250, none},
        {textCell("12,50"), 12.5, 1250, none},
        {textCell("1,234"), 1234, 123400, 1234},
        {textCell("1 234"), 1234, 123400, 1234},
        {textCell("+7."), 7, 700, 7},
        {textCell(".5"), 0.5, 50, none},
        {textCell("-5"), -5, none, none},
        {textCell("5%"), none, none, none},
        {textCell("120 rs"), none, none, none},
        {textCell("1e5"), none, none, none},
        {textCell("١٢"), none, none, none},
        {textCell(""), none, none, none},
        {textCell("10.125"), 10.125, 1013, none},
        {textCell("10.124999"), 10.124999, 1012, none},
        {textCell("10000000"), 1e7, 1'000'000'000, 10'000'000},
        {textCell("10000000.01"), 10000000.01, none, none},
        {textCell("10.0"), 10, 1000, 10},
        {textCell("10.5"), 10.5, 1050, none},
        {wholeCell(10), 10, 1000, 10},
        {wholeCell(10'000'001), 10'000'001, none, none},
        {realCell(10.125), 10.125, 1013, none},
        {realCell(0.1 + 0.2), 0.1 + 0.2, 30, none},
        {realCell(std::numeric_limits<double>::infinity()), none, none, none},
        {realCell(std::numeric_limits<double>::quiet_NaN()), none, none, none},
        {true, none, none, none},
        {dateCell(2027, 3, 15), none, none, none},
        {std::monostate{}, none, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(ImportValues::parseNumber(c.value), c.number);
        EXPECT_EQ(ImportValues::parseMoney(c.value), c.paise);
        EXPECT_EQ(ImportValues::parseWhole(c.value), c.whole);
    }
    // Digits past the range of a double read as no number rather than infinity.
    EXPECT_EQ(ImportValues::parseNumber(QString(400, QLatin1Char('9'))), none);
}

// parseQuantity returns either a count or an error, with an optional warning. A sum such as 10+2
// is added and warned about, but only while each term is whole, so 2.0 passes and 2.5 fails.
// Trailing unit words and "'s" are dropped, and "12,00" reads as 12. Errors quote the cell as
// ImportValues::text shows it, so a date appears day first and 1e300 as 1e+300. Negatives and
// counts over ten million get their own messages.
TEST(ImportValuesTest, ParseQuantity) {
    // Builds an expected success: a count, no error, and a warning only when one is given.
    const auto value = [](qint64 n, const char* warning = nullptr) {
        return QuantityValue{n, std::nullopt,
                             warning ? std::optional<QString>(QString::fromUtf8(warning)) : std::nullopt};
    };
    // Builds an expected failure, with no count and no warning.
    const auto error = [](const char* text) {
        return QuantityValue{std::nullopt, QString::fromUtf8(text), std::nullopt};
    };
    const struct {
        CellValue value;
        QuantityValue expected;
    } cases[] = {
        {std::monostate{}, error("Quantity is missing")},
        {textCell(" \u00a0"), error("Quantity is missing")},
        {textCell("10+2"), value(12, "Quantity \"10+2\" counted as 12")},
        {textCell("10 + 2.0"), value(12, "Quantity \"10 + 2.0\" counted as 12")},
        {textCell("10+2.5"), error("Quantity \"10+2.5\" is not a whole number")},
        {textCell("1,200 tabs"), value(1200)},
        {textCell("1,200nos"), value(1200)},
        {textCell("10's"), value(10)},
        {textCell("10\u00a0Strips"), value(10)},
        {textCell("12,00"), value(12)},
        {textCell("2.5 strips"), error("Quantity \"2.5 strips\" is not a whole number")},
        {textCell("-3"), error("Quantity \"-3\" is negative")},
        {textCell("10000001"), error("Quantity \"10000001\" is too large")},
        {textCell("10x10"), error("Quantity \"10x10\" is not a number")},
        {textCell("ten"), error("Quantity \"ten\" is not a number")},
        {wholeCell(25), value(25)},
        {wholeCell(-1), error("Quantity \"-1\" is negative")},
        {realCell(4.0), value(4)},
        {realCell(4.5), error("Quantity \"4.5\" is not a whole number")},
        {realCell(1e300), error("Quantity \"1e+300\" is too large")},
        {realCell(std::numeric_limits<double>::infinity()), error("Quantity \"Infinity\" is not a number")},
        {realCell(std::numeric_limits<double>::quiet_NaN()), error("Quantity \"NaN\" is not a number")},
        {dateCell(2027, 3, 15), error("Quantity \"15/03/2027\" is not a number")},
        {true, error("Quantity \"TRUE\" is not a number")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(ImportValues::parseQuantity(c.value), c.expected);
    }
}

// unitFrom maps packing text to a unit name, trimmed and without regard to case. A bare word maps
// to its own unit, but a count before a tablet or capsule word, an NxM pattern, or "'s" means
// Strips. A volume in ml or l means Bottles, while grams split by amount: 15 and 50 give Tubes,
// and 100 gives Boxes. A bare gm or l, unknown words and empty text give no unit.
TEST(ImportValuesTest, UnitFrom) {
    const struct {
        const char* text;
        const char* unit;
    } cases[] = {
        {"tabs", "Tablets"},
        {"ml", "ML"},
        {" BOTTLES ", "Bottles"},
        {"10 tab", "Strips"},
        {"10 caps", "Strips"},
        {"cap", "Capsules"},
        {"10x10", "Strips"},
        {"10 × 15", "Strips"},
        {"10's", "Strips"},
        {"15 s", "Strips"},
        {"100 ml", "Bottles"},
        {"syrup 100ml", "Bottles"},
        {"15 gm", "Tubes"},
        {"100 gm", "Boxes"},
        {"50g", "Tubes"},
        {"1 l", "Bottles"},
        {"vial", "Injections"},
        {"tube of cream", "Tubes"},
        {"1 box of 10 strips", "Strips"},
        {"ctn", "Boxes"},
        {"nos", "Pieces"},
        {"2 sachets", "Sachets"},
        {"xyz", nullptr},
        {"gm", nullptr},
        {"l", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A null unit marks the cases where no unit is expected.
        const std::optional<QString> expected =
            c.unit ? std::optional<QString>(QString::fromLatin1(c.unit)) : std::nullopt;
        EXPECT_EQ(ImportValues::unitFrom(QString::fromUtf8(c.text)), expected);
    }
}

// categoryFrom matches known category words regardless of case, plural endings and runs of blanks,
// and returns the fixed name for each. Text matching none is kept with its blanks squeezed, and
// blank text becomes Uncategorised.
TEST(ImportValuesTest, CategoryFrom) {
    const struct {
        const char* text;
        const char* category;
    } cases[] = {
        {"antibiotics", "Antibiotic"},
        {"Fever", "Antipyretic (Fever)"},
        {"ear drop", "Eye / Ear Drops"},
        {"EYE", "Eye / Ear Drops"},
        {"  cough   &\u00a0cold ", "Cough & Cold"},
        {"blood pressures", "Cardiac / Blood Pressure"},
        {"Pain Relief/Analgesic", "Pain Relief/Analgesic"},
        {"  Hair   oil ", "Hair oil"},
        {" \t", "Uncategorised"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ImportValues::categoryFrom(QString::fromUtf8(c.text)), QString::fromUtf8(c.category));
    }
    // A 300-character name keeps only its first 255 characters.
    EXPECT_EQ(ImportValues::categoryFrom(QString(300, QLatin1Char('x'))), QString(255, QLatin1Char('x')));
}

// Each value is parsed day first, the default, and month first. The order changes the answer only
// when both leading numbers could be a month, as in 03/04/2027 or 04032027. A first number above
// 12 settles the order either way. Year-first forms, with a time or a trailing Z, read the same in
// both orders. Impossible days such as 30 February or 31 April give nothing, and two-digit years
// fall in the 2000s.
TEST(ImportValuesTest, ParseDate) {
    const std::optional<CellDate> none;
    // Full-date expectation for the given year, month and day.
    const auto day = [](int y, int m, int d) {
        return std::optional<CellDate>(CellDate(QDate(y, m, d)));
    };
    // Month-only expectations are built on the 1st; their equality ignores the day anyway.
    const auto month = [](int y, int m) {
        return std::optional<CellDate>(CellDate(QDate(y, m, 1), false));
    };
    // Month names, short or long, give a month-only date unless a day is present, and "mar 15"
    // reads 15 as the year 2015. A plain number, or numeric text, from 36526 to 73050 reads as a
    // day count: 36526 is 1 January 2000, 46461 is 15 March 2027, and any fraction is ignored.
    // Text years before 2000 are refused, while a cell that already holds a 1995 date passes
    // through.
    const struct {
        CellValue value;
        std::optional<CellDate> dayFirst;
        std::optional<CellDate> monthFirst;
    } cases[] = {
        {textCell("2027-03-15"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("2027/3/5 10:30"), day(2027, 3, 5), day(2027, 3, 5)},
        {textCell("2027-03-15T10:30:00Z"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("2027-02-30"), none, none},
        {textCell("2027-12"), month(2027, 12), month(2027, 12)},
        {textCell("15/03/2027"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("03/15/2027"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("03/04/2027"), day(2027, 4, 3), day(2027, 3, 4)},
        {textCell("3.4.27 expiry"), day(2027, 4, 3), day(2027, 3, 4)},
        {textCell("13/13/2027"), none, none},
        {textCell("31/04/2027"), none, none},
        {textCell("29/02/2027"), none, none},
        {textCell("29/02/2028"), day(2028, 2, 29), day(2028, 2, 29)},
        {textCell("15/03/1999"), none, none},
        {textCell("15/03/99"), day(2099, 3, 15), day(2099, 3, 15)},
        {textCell("12/27"), month(2027, 12), month(2027, 12)},
        {textCell("12 - 2027"), month(2027, 12), month(2027, 12)},
        {textCell("mar-27"), month(2027, 3), month(2027, 3)},
        {textCell("March 2027"), month(2027, 3), month(2027, 3)},
        {textCell("Sept'27"), month(2027, 9), month(2027, 9)},
        {textCell("15 mar 27"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("15th mar 2027"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("1st-december-2027"), day(2027, 12, 1), day(2027, 12, 1)},
        {textCell("mar 15, 2027"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("mar 15"), month(2015, 3), month(2015, 3)},
        {textCell("15 juni 2027"), none, none},
        {textCell("juni 2027"), none, none},
        {textCell("20270315"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("15032027"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("04032027"), day(2027, 3, 4), day(2027, 4, 3)},
        {textCell("46461"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("46461.75"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell(" \u00a015/03/2027\u00a0"), day(2027, 3, 15), day(2027, 3, 15)},
        {textCell("١٥/٠٣/٢٠٢٧"), none, none},
        {textCell("soon"), none, none},
        {textCell(""), none, none},
        {wholeCell(46461), day(2027, 3, 15), day(2027, 3, 15)},
        {realCell(46461.99), day(2027, 3, 15), day(2027, 3, 15)},
        {wholeCell(1227), none, none},
        {wholeCell(36525), none, none},
        {wholeCell(36526), day(2000, 1, 1), day(2000, 1, 1)},
        {wholeCell(73050), day(2099, 12, 31), day(2099, 12, 31)},
        {wholeCell(73051), none, none},
        {realCell(std::numeric_limits<double>::infinity()), none, none},
        {dateCell(1995, 6, 1), day(1995, 6, 1), day(1995, 6, 1)},
        {textCell("15/03/1995"), none, none},
        {true, none, none},
        {std::monostate{}, none, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        // The call without an order is expected to agree with dayFirst.
        EXPECT_EQ(ImportValues::parseDate(c.value), c.dayFirst);
        EXPECT_EQ(ImportValues::parseDate(c.value, DateOrder::monthFirst), c.monthFirst);
    }
}

// expiryOf moves a month-only date to the last day of its month, including 29 February in a leap
// year, and leaves a full date as it is. detectDateOrder picks monthFirst when some text can only
// be read month first, as with 12/25 or 12-25-27. One text of each kind, lists of ambiguous text,
// number and date cells, and an empty list all give dayFirst.
TEST(ImportValuesTest, ExpiryOfAndDateOrder) {
    EXPECT_EQ(ImportValues::expiryOf(CellDate(QDate(2028, 2, 1), false)), QDate(2028, 2, 29));
    EXPECT_EQ(ImportValues::expiryOf(CellDate(QDate(2027, 12, 9), false)), QDate(2027, 12, 31));
    EXPECT_EQ(ImportValues::expiryOf(CellDate(QDate(2027, 12, 9))), QDate(2027, 12, 9));

    const struct {
        QList<CellValue> values;
        DateOrder expected;
    } cases[] = {
        {{textCell("25/12/2027"), textCell("01/02/2027")}, DateOrder::dayFirst},
        {{textCell("12/25/2027"), textCell("01/02/2027")}, DateOrder::monthFirst},
        {{textCell(" 12-25-27 "), wholeCell(46461)}, DateOrder::monthFirst},
        {{textCell("12/25/2027"), textCell("25/12/2027")}, DateOrder::dayFirst},
        {{textCell("01/02/2027"), dateCell(2027, 12, 25)}, DateOrder::dayFirst},
        {{}, DateOrder::dayFirst},
    };
    // Cases are traced by index because each one holds a whole list of values.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ImportValues::detectDateOrder(cases[i].values), cases[i].expected);
    }
}

TEST(ImportValuesTest, SharedPatternsServeSeveralThreadsAtOnce) {
    // The patterns are built on first use; several threads reaching that first use together must
    // all get the same answers.
    QList<int> seeds(16);
    std::iota(seeds.begin(), seeds.end(), 0);
    // blockingMapped runs the lambda once for each of the 16 seeds on Qt's global thread pool,
    // waits for all of them, and returns one flag per seed.
    const QList<bool> results = QtConcurrent::blockingMapped(seeds, [](int seed) {
        bool ok = true;
        for (int i = 0; i < 200; ++i) {
            // Days 1 to 28 of March exist in every year, so parseDate always returns a value here
            // before it is dereferenced.
            const QString text = QStringLiteral("%1/03/2027").arg(1 + (seed + i) % 28);
            ok = ok && ImportValues::parseDate(text)->date().month() == 3;
            ok = ok && ImportValues::parseQuantity(QStringLiteral("10+2")).value == 12;
            ok = ok &&
                 ImportValues::categoryFrom(QStringLiteral("fever")) == QLatin1String("Antipyretic (Fever)");
        }
        return ok;
    });
    // The workers only return flags, so the EXPECT calls all run on the test's own thread.
    for (bool ok : results)
        EXPECT_TRUE(ok);
}
