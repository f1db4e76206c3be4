/*
 * Writes a CellDate as year-month, adding the day only when the date has one.
 */
#include "services/import/CellDate.h"

QString CellDate::toString() const {
    const QString yearMonth =
        QStringLiteral("%1-%2").arg(m_date.year()).arg(m_date.month(), 2, 10, QLatin1Char('0'));
    if (!m_hasDay)
        return yearMonth;
    return yearMonth + QStringLiteral("-%1").arg(m_date.day(), 2, 10, QLatin1Char('0'));
}
