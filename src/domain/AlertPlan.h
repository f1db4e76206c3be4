#pragma once

#include "domain/AlertDay.h"
#include "domain/Medicine.h"

#include <QDateTime>
#include <QList>

// The coming days, after today and at most 60 calendar days ahead, on which a batch in stock enters
// its expiry warning window (warningDays days before its expiry day) or has expired (the day after
// its expiry day), earliest first, with the batches counted per day. Deleted batches and batches
// without units are left out.
[[nodiscard]] QList<AlertDay> planExpiryAlerts(const QList<Medicine>& medicines, const QDateTime& now,
                                               int warningDays);

// How far ahead the plan looks, in calendar days.
inline constexpr int kAlertHorizonDays = 60;
