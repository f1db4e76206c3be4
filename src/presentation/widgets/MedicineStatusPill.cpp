/*
 * Chooses the pill's words, tone and spoken name from a status and a quantity. It then builds
 * either a StatusPill widget or plain PillLook values with the tone's colours. Both go through
 * medicinePillLook, so they agree.
 */
#include "presentation/widgets/MedicineStatusPill.h"

#include "domain/MedicineStatus.h"

MedicinePillLook medicinePillLook(const MedicineStatus& status, qint64 totalQty) {
    using Tone = StatusPill::Tone;
    if (status.state == ExpiryState::expired)
        return {QStringLiteral("Expired"), Tone::Problem, {}};
    if (status.state == ExpiryState::expiring)
        return {QStringLiteral("Expiring"), Tone::Problem, QStringLiteral("Expiring soon")};
    // Checked after the expiry states: an expired batch with no stock still reads "Expired".
    if (totalQty == 0)
        return {QStringLiteral("Out of stock"), Tone::Problem, {}};
    if (status.isLowStock)
        return {QStringLiteral("Low"), Tone::Attention, QStringLiteral("Low stock")};
    return {QStringLiteral("In stock"), Tone::Good, {}};
}

StatusPill* medicineStatusPill(const MedicineStatus& status, qint64 totalQty, QWidget* parent) {
    const MedicinePillLook look = medicinePillLook(status, totalQty);
    return StatusPill::ofTone(look.tone, look.text, look.spoken, parent);
}

PillLook medicineStatusLook(const MedicineStatus& status, qint64 totalQty) {
    const MedicinePillLook look = medicinePillLook(status, totalQty);
    const StatusPill::Colors colors = StatusPill::toneColors(look.tone);
    return {look.text, colors.text, colors.background, look.spoken};
}
