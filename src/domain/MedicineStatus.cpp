/*
 * Classifies one batch by calendar days to expiry against the warning window, and flags low stock.
 * The Clock overload only reads today's date and defers to the QDate one.
 */
#include "domain/MedicineStatus.h"

#include "core/Clock.h"
#include "domain/Medicine.h"

MedicineStatus MedicineStatus::of(const Medicine& medicine, int warningDays, const Clock& clock,
                                  std::optional<qint64> productQty) {
    return of(medicine, warningDays, clock.today(), productQty);
}

MedicineStatus MedicineStatus::of(const Medicine& medicine, int warningDays, QDate today,
                                  std::optional<qint64> productQty) {
    MedicineStatus status;
    // Calendar days, not a 24-hour span divided out: across a daylight-saving change a span
    // miscounts by one.
    status.daysLeft = today.daysTo(medicine.expiryDate.date());
    // With warningDays 30: daysLeft 31 is ok, 30 down to 0 is expiring, and -1 is expired.
    if (status.daysLeft < 0)
        status.state = ExpiryState::expired;
    else if (status.daysLeft > warningDays)
        status.state = ExpiryState::ok;
    else
        status.state = ExpiryState::expiring;
    // A given product total overrides the batch's own quantity; the threshold is always the
    // batch's.
    status.isLowStock = productQty.value_or(medicine.quantity) <= medicine.lowStockThreshold;
    return status;
}
