#include "presentation/widgets/MedicineStatusPill.h"

#include "domain/MedicineStatus.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

PillLook medicineStatusLook(const MedicineStatus& status, qint64 totalQty) {
    if (status.state == ExpiryState::expired)
        return {QStringLiteral("Expired"), AppTheme::danger, AppTheme::dangerTint, {}};
    if (status.state == ExpiryState::expiring)
        return {QStringLiteral("Expiring"), AppTheme::danger, AppTheme::dangerTint,
                QStringLiteral("Expiring soon")};
    if (totalQty == 0)
        return {QStringLiteral("Out of stock"), AppTheme::danger, AppTheme::dangerTint, {}};
    if (status.isLowStock)
        return {QStringLiteral("Low"), AppTheme::warning, AppTheme::warningTint, QStringLiteral("Low stock")};
    return {QStringLiteral("In stock"), AppTheme::success, AppTheme::successTint, {}};
}

StatusPill* medicineStatusPill(const MedicineStatus& status, qint64 totalQty, QWidget* parent) {
    const PillLook look = medicineStatusLook(status, totalQty);
    return new StatusPill(look.text, look.color, look.background, look.spoken, parent);
}
