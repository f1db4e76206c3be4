#include "core/Dates.h"

QDateTime dateOnly(const QDateTime& dateTime) {
    return localMidnight(dateTime.date());
}

QDateTime localMidnight(QDate date) {
    // startOfDay, not QDateTime(date, 00:00): the latter is invalid where midnight falls in a
    // daylight-saving gap.
    return date.startOfDay(Qt::LocalTime);
}

qint64 calendarDaysBetween(const QDateTime& from, const QDateTime& to) {
    return from.date().daysTo(to.date());
}

QDateTime addCalendarDays(const QDateTime& dateTime, qint64 days) {
    return localMidnight(dateTime.date().addDays(days));
}

QDateTime localFromEpochMs(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

qint64 epochMs(const QDateTime& dateTime) {
    return dateTime.toMSecsSinceEpoch();
}
