/*
 * Lists the first days of recent months, newest first, and writes a day's year and month as a
 * padded key.
 */
#include "domain/GstMonths.h"

QList<QDate> GstMonths::recentMonths(QDate day) {
    QList<QDate> months;
    months.reserve(kCount);
    // Counting back from the 1st keeps addMonths from clamping a 31st into shorter months.
    const QDate first(day.year(), day.month(), 1);
    for (int i = 0; i < kCount; ++i)
        months << first.addMonths(-i);
    return months;
}

QString GstMonths::monthKey(QDate day) {
    return QStringLiteral("%1-%2")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'));
}
