#pragma once

#include "data/models/Bill.h"

#include <functional>

class QWidget;

// The blocks of the bill detail screen, built afresh for the shown bill at every rebuild. Everything
// the server sent is shown as plain text.
namespace BillDetailContent {

// The light green "Bill saved" box with its "New bill" button.
[[nodiscard]] QWidget* savedBanner(std::function<void()> onNewBill);
// Number, time, edit time and state pills at the left; the total at the right.
[[nodiscard]] QWidget* headerCard(const Bill& bill);
// The red sentence of a cancelled bill.
[[nodiscard]] QWidget* cancelledCard(const Bill& bill);
// One tappable row per return note.
[[nodiscard]] QWidget* returnsCard(const Bill& bill, std::function<void(const NoteRef&)> onOpen);
// Only when the bill has a customer name, phone or GSTIN (else nullptr).
[[nodiscard]] QWidget* customerCard(const Bill& bill);
[[nodiscard]] QWidget* itemsCard(const Bill& bill);
[[nodiscard]] QWidget* totalsCard(const Bill& bill);

} // namespace BillDetailContent
