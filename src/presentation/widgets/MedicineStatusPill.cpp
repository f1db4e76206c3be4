#include "presentation/widgets/MedicineStatusPill.h"

#include "domain/MedicineStatus.h"
#include "presentation/widgets/StatusPill.h"

StatusPill* medicineStatusPill(const MedicineStatus& status, qint64 totalQty, QWidget* parent) {
    if (status.state == ExpiryState::expired)
        return StatusPill::danger(QStringLiteral("Expired"), {}, parent);
    if (status.state == ExpiryState::expiring)
        return StatusPill::danger(QStringLiteral("Expiring"), QStringLiteral("Expiring soon"), parent);
    if (totalQty == 0)
        return StatusPill::danger(QStringLiteral("Out of stock"), {}, parent);
    if (status.isLowStock)
        return StatusPill::low(QStringLiteral("Low"), parent);
    return StatusPill::inStock(QStringLiteral("In stock"), parent);
}
