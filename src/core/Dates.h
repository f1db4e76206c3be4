#pragma once

#include <QDate>
#include <QDateTime>

// Calendar-day arithmetic on local dates. Day counts go through QDate, never through 24-hour spans:
// a local day is 23 or 25 hours long across a daylight-saving change, so dividing a span by 24 hours
// miscounts there.

// The local start of the value's calendar day (its own year, month and day; time of day dropped).
// Where a zone skips midnight, the first moment that exists on that day.
[[nodiscard]] QDateTime dateOnly(const QDateTime& dateTime);

// The local start of `date`, as dateOnly gives it.
[[nodiscard]] QDateTime localMidnight(QDate date);

// Whole calendar days from the day of `from` to the day of `to`: 0 on the same day, negative when
// `to` is earlier. The time of day of either plays no part.
[[nodiscard]] qint64 calendarDaysBetween(const QDateTime& from, const QDateTime& to);

// The local start of the calendar day `days` after the day of `dateTime` (before it when negative).
[[nodiscard]] QDateTime addCalendarDays(const QDateTime& dateTime, qint64 days);

// A stored epoch-milliseconds value as a local date-time, and back.
[[nodiscard]] QDateTime localFromEpochMs(qint64 ms);
[[nodiscard]] qint64 epochMs(const QDateTime& dateTime);
