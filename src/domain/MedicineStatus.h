#pragma once

#include "domain/ExpiryState.h"

#include <QDate>
#include <QtGlobal>

#include <optional>

class Clock;
struct Medicine;

// The expiry and stock status of one batch under the user's warning-days setting.
struct MedicineStatus {
    ExpiryState state = ExpiryState::ok;
    // Calendar days from today to the expiry day: 0 on the expiry day, negative after it.
    qint64 daysLeft = 0;
    bool isLowStock = false;

    // Expired after the expiry day, expiring from warningDays days before it up to
    // and including it, ok before that. Low stock when productQty (the whole product's units), or
    // the batch's own quantity when not given, is at or below the batch's threshold.
    [[nodiscard]] static MedicineStatus of(const Medicine& medicine, int warningDays, const Clock& clock,
                                           std::optional<qint64> productQty = std::nullopt);
    [[nodiscard]] static MedicineStatus of(const Medicine& medicine, int warningDays, QDate today,
                                           std::optional<qint64> productQty = std::nullopt);

    bool operator==(const MedicineStatus&) const = default;
};
