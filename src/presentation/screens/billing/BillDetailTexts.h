#pragma once

#include "data/models/Bill.h"

#include <QDateTime>
#include <QString>

// The sentences of the bill detail screen that are more than a label: times, an item's lines and the
// cancelled note. Month names and AM/PM are English whatever the system's language.
namespace BillDetailTexts {

// "05 Mar 2026, 02:15 PM" in local time.
[[nodiscard]] QString dateTime(const QDateTime& at);
// The bill's creation time, else its bill date, in dateTime's form.
[[nodiscard]] QString created(const Bill& bill);
// "Batch PCM2407 · Exp 06/27 · HSN 30049099" (HSN only for a seller with GSTIN).
[[nodiscard]] QString batchLine(const BillItem& item, bool sellerHasGstin);
// "25 × ₹45.00/strip (2 strips + 5 tablets) · 10% off · GST 12%".
[[nodiscard]] QString quantityLine(const BillItem& item, bool sellerHasGstin);
// "Cancelled on 05 Mar 2026, 02:15 PM - wrong patient. Its stock went back into inventory."
[[nodiscard]] QString cancelledSentence(const Bill& bill);
// The customer name, else the phone, else "Walk-in".
[[nodiscard]] QString customerOf(const std::optional<QString>& name, const std::optional<QString>& phone);

} // namespace BillDetailTexts
