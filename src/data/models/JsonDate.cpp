/*
 * Turns the server's ISO-8601 date texts into local QDateTime values with one anchored pattern.
 * Each captured part is then checked through QDate, QTime and an offset range, so an impossible
 * value gives none instead of rolling over. The parts are read in order: the date, then the
 * optional time parts, then an optional zone, which is either Z or a signed offset and is only
 * accepted after a time.
 */
#include "data/models/JsonDate.h"

#include "core/Dates.h"

#include <QRegularExpression>
#include <QTimeZone>

std::optional<QDateTime> parseJsonDate(const QString& text) {
    // Groups: 1 to 3 are year, month and day; 4 to 6 are hour, minute and second, with optional
    // colons; 7 is the fraction digits; 8 is the whole zone; 9 to 11 are the offset's sign, hours
    // and minutes. The pattern is static, so it is compiled once.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2}))"
                       R"((?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)"
                       R"(( ?[zZ]| ?([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // QDate refuses days a month does not have, so 2025-02-30 stays invalid instead of rolling over.
    if (!date.isValid())
        return std::nullopt;
    if (!m.hasCaptured(4))
        return localMidnight(date);

    const int hour = m.captured(4).toInt();
    const int minute = m.hasCaptured(5) ? m.captured(5).toInt() : 0;
    const int second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    int msec = 0;
    if (m.hasCaptured(7))
        msec = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return std::nullopt;

    if (!m.hasCaptured(8))
        return QDateTime(date, time);
    // Group 8 without a sign means the zone was Z, so the time is UTC.
    if (!m.hasCaptured(9))
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();

    const int offsetHours = m.captured(10).toInt();
    const int offsetMinutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
    // An offset above 23:59 is refused. For example, +05:30 gives 5*3600 + 30*60 = 19800 seconds
    // east.
    if (offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    int offset = offsetHours * 3600 + offsetMinutes * 60;
    if (m.captured(9) == QLatin1String("-"))
        offset = -offset;
    return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
}
