#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The months the GST returns are offered for, and the month as the server and the file names write it.
//
//     recentMonths(QDate(2026, 3, 10)).first() == QDate(2026, 3, 1)
//     recentMonths(QDate(2026, 3, 10)).last()  == QDate(2024, 4, 1)
//     monthKey(QDate(2026, 3, 10))             == "2026-03"
class GstMonths {
public:
    static constexpr int kCount = 24;

    GstMonths() = delete;

    // The first days of the month of `day` and of the 23 months before it, newest first.
    [[nodiscard]] static QList<QDate> recentMonths(QDate day);
    // "yyyy-MM": the year with at least four digits, the month with two.
    [[nodiscard]] static QString monthKey(QDate day);
};
