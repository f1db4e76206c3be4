#pragma once

#include "presentation/widgets/TilePaint.h"

#include <QtGlobal>

class QWidget;
class StatusPill;
struct MedicineStatus;

// The pill of a product or batch, first match wins: expired "Expired"; expiring "Expiring" (read as
// "Expiring soon"); nothing left "Out of stock"; low "Low"; else "In stock". The expiry states outrank the
// quantity, and a negative quantity is not "Out of stock".
[[nodiscard]] StatusPill* medicineStatusPill(const MedicineStatus& status, qint64 totalQty,
                                             QWidget* parent = nullptr);
// The same pill as plain values, for painted rows.
[[nodiscard]] PillLook medicineStatusLook(const MedicineStatus& status, qint64 totalQty);
