#pragma once

#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TilePaint.h"

#include <QString>
#include <QtGlobal>

class QWidget;
struct MedicineStatus;

// What the pill of a product or batch says, first match wins: expired "Expired"; expiring "Expiring" (read
// as "Expiring soon"); nothing left "Out of stock"; low "Low"; else "In stock". The expiry states outrank
// the quantity, and a negative quantity is not "Out of stock".
struct MedicinePillLook {
    QString text;
    StatusPill::Tone tone = StatusPill::Tone::Good;
    QString spoken; // empty: read the text
};
[[nodiscard]] MedicinePillLook medicinePillLook(const MedicineStatus& status, qint64 totalQty);

// That pill as a widget.
[[nodiscard]] StatusPill* medicineStatusPill(const MedicineStatus& status, qint64 totalQty,
                                             QWidget* parent = nullptr);
// The same pill as plain values with its tone's colours, for painted rows.
[[nodiscard]] PillLook medicineStatusLook(const MedicineStatus& status, qint64 totalQty);
