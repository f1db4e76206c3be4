/*
 * Checks Fmt's display strings. money() formats a double amount in rupees with Indian digit
 * grouping (the last three digits, then pairs) and a given symbol, placed after any minus sign. It
 * omits decimals when the amount is whole; otherwise it shows two. moneyWhole() rounds to whole
 * rupees, and the date formatters use English month names whatever the default locale.
 */
#include "core/Fmt.h"

#include <QLocale>

#include "support/DefaultLocale.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(FmtTest, Money) {
    // Each case is an amount in rupees, the symbol to put before it, and the exact expected text.
    const struct {
        double rupees;
        QString symbol;
        QString expected;
    } cases[] = {
        {1500.0, QStringLiteral("₹"), QStringLiteral("₹1,500")},
        {1500.5, QStringLiteral("₹"), QStringLiteral("₹1,500.50")},
        {1234567.25, QStringLiteral("₹"), QStringLiteral("₹12,34,567.25")},
        {0.0, QStringLiteral("₹"), QStringLiteral("₹0")},
        {-0.05, QStringLiteral("₹"), QStringLiteral("-₹0.05")},
        {-1500.0, QStringLiteral("₹"), QStringLiteral("-₹1,500")},
        {-123456.78, QStringLiteral("₹"), QStringLiteral("-₹1,23,456.78")},
        {99.999, QStringLiteral("₹"), QStringLiteral("₹100.00")},
        {1500.0, QStringLiteral("Rs."), QStringLiteral("Rs.1,500")},
        {-0.001, QStringLiteral("₹"), QStringLiteral("₹0.00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rupees);
        EXPECT_EQ(Fmt::money(c.rupees, c.symbol), c.expected);
    }
    // With no symbol given, money() uses the rupee sign.
    EXPECT_EQ(Fmt::money(42), QStringLiteral("₹42"));
}

TEST(FmtTest, MoneyWholeRoundsToWholeRupeesHalvesAwayFromZero) {
    const struct {
        double rupees;
        const char* text;
    } cases[] = {{123456.5, "₹1,23,457"}, {123456.49, "₹1,23,456"},    {0, "₹0"}, {0.5, "₹1"},
                 {99.4, "₹99"},           {12345678.0, "₹1,23,45,678"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rupees);
        EXPECT_EQ(Fmt::moneyWhole(c.rupees, QStringLiteral("₹")), QString::fromUtf8(c.text));
    }
    // The symbol is put in front as given, so a trailing space in it shows in the output.
    EXPECT_EQ(Fmt::moneyWhole(1500, QStringLiteral("Rs ")), QStringLiteral("Rs 1,500"));
}

TEST(FmtTest, DatesUseEnglishMonthsWhateverTheLocale) {
    // Makes German the default locale for the rest of this test, so month names taken from the
    // locale would come out in German and fail.
    const testsupport::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime dt(QDate(2026, 3, 5), QTime(22, 15));
    EXPECT_EQ(Fmt::date(dt), QStringLiteral("05 Mar 2026"));
    EXPECT_EQ(Fmt::date(QDate(2026, 12, 31)), QStringLiteral("31 Dec 2026"));
    // dateShort() is day/month/two-digit year with leading zeros, and it drops the time of day.
    EXPECT_EQ(Fmt::dateShort(dt), QStringLiteral("05/03/26"));
    EXPECT_EQ(Fmt::dateShort(QDate(2000, 1, 9)), QStringLiteral("09/01/00"));
    // An invalid date or date-time gives an empty string rather than placeholder text.
    EXPECT_EQ(Fmt::date(QDateTime()), QString());
    EXPECT_EQ(Fmt::dateShort(QDate()), QString());
}
