#pragma once

#include "data/models/Purchase.h"

#include <QString>

class QWidget;

// The parts of the purchase detail page, built from a loaded purchase: the header card with the
// supplier, invoice, payment state and total, the items card and the totals card.
namespace PurchaseDetailContent {

[[nodiscard]] QWidget* headerCard(const Purchase& purchase);
// "Batch B1 · Exp 03/27 · HSN 3004", or "No batch no." and what there is.
[[nodiscard]] QString itemBatchLine(const PurchaseItem& item);
// "10 + 2 free × ₹45.50 · 5% off · GST 12% · 100 units".
[[nodiscard]] QString itemQtyLine(const PurchaseItem& item);
[[nodiscard]] QWidget* itemsCard(const Purchase& purchase);
[[nodiscard]] QWidget* totalsCard(const Purchase& purchase);

} // namespace PurchaseDetailContent
