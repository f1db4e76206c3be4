#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// One cell of a report table. Files treat the kinds apart: a CSV file guards text that came from
// outside the program against spreadsheet formulas, and writes the program's own figures and whole
// numbers exactly as they stand.
struct ReportCell {
    enum class Kind {
        Empty,
        Text,    // from outside: a medicine's name, a batch number, a category, the server's day key
        Figure,  // written by the program: an amount, a margin, a date
        Integer, // units, counts, days
    };

    Kind kind = Kind::Empty;
    QString value{}; // Text and Figure
    qint64 integer = 0;

    [[nodiscard]] static ReportCell empty() { return {}; }
    [[nodiscard]] static ReportCell text(QString s) { return {Kind::Text, std::move(s), 0}; }
    [[nodiscard]] static ReportCell figure(QString s) { return {Kind::Figure, std::move(s), 0}; }
    [[nodiscard]] static ReportCell number(qint64 n) { return {Kind::Integer, {}, n}; }

    // The cell as text: empty for none, integers in decimal.
    [[nodiscard]] QString display() const { return kind == Kind::Integer ? QString::number(integer) : value; }

    bool operator==(const ReportCell&) const = default;
};
