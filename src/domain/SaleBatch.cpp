/*
 * Builds altered copies of a sale batch and tests expiry by calendar day.
 */
#include "domain/SaleBatch.h"

#include "core/Dates.h"

SaleBatch SaleBatch::copyWith(const Changes& changes) const {
    SaleBatch copy = *this;
    copy.mrpPaise = changes.mrpPaise.value_or(mrpPaise);
    copy.qty = changes.qty.value_or(qty);
    copy.version = changes.version.value_or(version);
    return copy;
}

bool SaleBatch::isExpiredOn(const QDateTime& now) const {
    // Zero on the expiry day itself, so a batch expiring today still sells.
    return calendarDaysBetween(expiry, now) > 0;
}
