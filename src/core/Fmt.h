#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The app's date texts and the currency text of real-valued rupee amounts.
class Fmt {
public:
    Fmt() = delete;

    // Indian currency text of a real number of rupees: "₹1,500", "₹1,500.50", "-₹12,34,567.25".
    // No decimals for a whole number of rupees, two otherwise; the sign stands before the symbol.
    [[nodiscard]] static QString money(double rupees, const QString& symbol = QStringLiteral("₹"));

    // "₹1,23,457": the symbol, then the amount rounded to whole rupees (halves away from zero) with
    // Indian grouping; for summary figures such as the stock value.
    [[nodiscard]] static QString moneyWhole(double rupees, const QString& symbol = QStringLiteral("₹"));

    // "05 Mar 2026" (English month abbreviations whatever the system locale).
    [[nodiscard]] static QString date(const QDateTime& dateTime);
    [[nodiscard]] static QString date(QDate date);

    // "05/03/26".
    [[nodiscard]] static QString dateShort(const QDateTime& dateTime);
    [[nodiscard]] static QString dateShort(QDate date);
};
