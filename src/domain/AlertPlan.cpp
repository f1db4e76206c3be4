/*
 * Counts, for each coming day, the in-stock batches that start their warning window or have just
 * expired on it, and returns those days earliest first.
 */
#include "domain/AlertPlan.h"

#include "core/Dates.h"

#include <QMap>

QList<AlertDay> planExpiryAlerts(const QList<Medicine>& medicines, const QDateTime& now, int warningDays) {
    const QDate today = now.date();
    // Calendar days, not 60 × 24 hours: a daylight-saving change in between would move the end.
    const QDate horizon = today.addDays(kAlertHorizonDays);
    const auto inRange = [&](QDate day) {
        return day > today && day <= horizon;
    };

    // QMap keeps its dates sorted, so the plan comes out earliest first. operator[] creates a day
    // with zero counts on first use.
    QMap<QDate, AlertDay> days;
    for (const Medicine& m : medicines) {
        if (m.isDeleted || m.quantity < 1)
            continue;
        const QDate expiry = m.expiryDate.date();
        if (!expiry.isValid())
            continue;
        // An expiry on 10 March with warningDays 30 gives an expiring day of 8 February in a leap
        // year and an expired day of 11 March. Each counts only if it falls after today and within
        // the horizon.
        const QDate expiringDay = expiry.addDays(-qint64(warningDays));
        const QDate expiredDay = expiry.addDays(1);
        if (inRange(expiringDay))
            ++days[expiringDay].expiringCount;
        if (inRange(expiredDay))
            ++days[expiredDay].expiredCount;
    }

    QList<AlertDay> plan;
    plan.reserve(days.size());
    for (auto it = days.begin(); it != days.end(); ++it) {
        AlertDay day = it.value();
        day.day = localMidnight(it.key());
        plan.append(day);
    }
    return plan;
}
