#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// A return's file for the shop's chartered accountant, or why it could not be made.
struct [[nodiscard]] GstrFile {
    std::optional<QString> text;
    QString error; // set when there is no text: where the report holds a value of the wrong kind

    [[nodiscard]] bool ok() const { return text.has_value(); }
};

// The month's GSTR-1 and GSTR-3B reports, exactly as the server sends them (keys in its order), as
// CSV files for review by the shop's accountant, and the same report as a JSON file. Pure: no input
// or output; the figures are the server's, converted only from paise to rupees and from basis points
// to percent.
//
// Missing objects and lists count as empty, missing amounts as 0.00 and missing rates as 0; list
// items that are not objects are passed over. A value of another kind than the report defines (text
// where an amount belongs, a list where an object belongs, a fraction of a paisa) fails the whole
// file: a half-right return is worse than none.
//
// Texts from the server are written through the CSV writer's formula guard; amounts, rates, counts,
// true/false and the fixed headings as they stand.
class GstrCsv {
public:
    GstrCsv() = delete;

    [[nodiscard]] static GstrFile gstr1(const Json& report);
    [[nodiscard]] static GstrFile gstr3b(const Json& report);

    // The report object as received, indented by two blanks, UTF-8 written as it is.
    [[nodiscard]] static GstrFile json(const Json& report);

    // An amount in paise as rupees with exactly two decimals, no grouping: -5 gives "-0.05".
    [[nodiscard]] static QString rupees(qint64 paise);
    // Basis points as a percentage, decimals only where needed: 1800 gives "18", 1250 gives "12.5".
    [[nodiscard]] static QString percent(qint64 basisPoints);
};
