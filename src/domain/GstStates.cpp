/*
 * Holds the fixed table of GST state codes and names and answers lookups on it. names builds the
 * table once, and contains and label both search it through nameOf. The table's order is the order
 * in which callers list state choices.
 */
#include "domain/GstStates.h"

const QList<std::pair<QString, QString>>& GstStates::names() {
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // lives until exit, so the returned reference stays valid for every caller.
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("01"), QStringLiteral("Jammu and Kashmir")},
        {QStringLiteral("02"), QStringLiteral("Himachal Pradesh")},
        {QStringLiteral("03"), QStringLiteral("Punjab")},
        {QStringLiteral("04"), QStringLiteral("Chandigarh")},
        {QStringLiteral("05"), QStringLiteral("Uttarakhand")},
        {QStringLiteral("06"), QStringLiteral("Haryana")},
        {QStringLiteral("07"), QStringLiteral("Delhi")},
        {QStringLiteral("08"), QStringLiteral("Rajasthan")},
        {QStringLiteral("09"), QStringLiteral("Uttar Pradesh")},
        {QStringLiteral("10"), QStringLiteral("Bihar")},
        {QStringLiteral("11"), QStringLiteral("Sikkim")},
        {QStringLiteral("12"), QStringLiteral("Arunachal Pradesh")},
        {QStringLiteral("13"), QStringLiteral("Nagaland")},
        {QStringLiteral("14"), QStringLiteral("Manipur")},
        {QStringLiteral("15"), QStringLiteral("Mizoram")},
        {QStringLiteral("16"), QStringLiteral("Tripura")},
        {QStringLiteral("17"), QStringLiteral("Meghalaya")},
        {QStringLiteral("18"), QStringLiteral("Assam")},
        {QStringLiteral("19"), QStringLiteral("West Bengal")},
        {QStringLiteral("20"), QStringLiteral("Jharkhand")},
        {QStringLiteral("21"), QStringLiteral("Odisha")},
        {QStringLiteral("22"), QStringLiteral("Chhattisgarh")},
        {QStringLiteral("23"), QStringLiteral("Madhya Pradesh")},
        {QStringLiteral("24"), QStringLiteral("Gujarat")},
        {QStringLiteral("25"), QStringLiteral("Daman and Diu")},
        {QStringLiteral("26"), QStringLiteral("Dadra and Nagar Haveli and Daman and Diu")},
        {QStringLiteral("27"), QStringLiteral("Maharashtra")},
        {QStringLiteral("28"), QStringLiteral("Andhra Pradesh (before 2014)")},
        {QStringLiteral("29"), QStringLiteral("Karnataka")},
        {QStringLiteral("30"), QStringLiteral("Goa")},
        {QStringLiteral("31"), QStringLiteral("Lakshadweep")},
        {QStringLiteral("32"), QStringLiteral("Kerala")},
        {QStringLiteral("33"), QStringLiteral("Tamil Nadu")},
        {QStringLiteral("34"), QStringLiteral("Puducherry")},
        {QStringLiteral("35"), QStringLiteral("Andaman and Nicobar Islands")},
        {QStringLiteral("36"), QStringLiteral("Telangana")},
        {QStringLiteral("37"), QStringLiteral("Andhra Pradesh")},
        {QStringLiteral("38"), QStringLiteral("Ladakh")},
        {QStringLiteral("97"), QStringLiteral("Other Territory")},
    };
    return table;
}

std::optional<QString> GstStates::nameOf(const QString& code) {
    // A linear scan over the 39 entries. Codes must match exactly, so "7" or " 07" finds nothing.
    // Each code appears once, so the first match is the only one.
    for (const auto& [c, name] : names()) {
        if (c == code)
            return name;
    }
    return std::nullopt;
}

// True exactly when nameOf finds the code; it builds the name and discards it.
bool GstStates::contains(const QString& code) {
    return nameOf(code).has_value();
}

QString GstStates::label(const QString& code) {
    const auto name = nameOf(code);
    // "33" gives "33 - Tamil Nadu", while "99" comes back as "99".
    return name ? code + QStringLiteral(" - ") + *name : code;
}
