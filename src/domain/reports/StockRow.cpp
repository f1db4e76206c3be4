#include "domain/reports/StockRow.h"

#include "core/Dates.h"
#include "domain/PackSize.h"

#include <limits>

qint64 StockRow::pricePack() const {
    // PackSize works on int pack sizes; a stored value beyond that range still counts as a pack.
    if (packSize < 2)
        return 1;
    return PackSize::applies(unit, 2) ? packSize : 1;
}

qint64 StockRow::valueAt(qint64 qty, qint64 ratePaise, qint64 pack) {
    // 128-bit, so that no stored quantity or rate can overflow the product.
    const __int128 twice = __int128(2) * qty * ratePaise + pack;
    const __int128 value = twice / (__int128(2) * pack);
    if (value > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (value < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint64 StockRow::mrpValuePaise() const {
    return valueAt(qty, mrpPaise, pricePack());
}

std::optional<qint64> StockRow::costValuePaise() const {
    if (!hasCost())
        return std::nullopt;
    return valueAt(qty, costPaise, pricePack());
}

QString StockRow::categoryLabel() const {
    const QString label = category.trimmed();
    return label.isEmpty() ? QStringLiteral("Uncategorised") : label;
}

qint64 StockRow::daysLeft(const QDateTime& day) const {
    return calendarDaysBetween(day, expiry);
}
