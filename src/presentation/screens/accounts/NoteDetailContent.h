#pragma once

#include "data/models/ReturnNote.h"

class QWidget;

// The blocks of the note detail screen for one credit or debit note, as the server made it. The
// shop counts as GST-registered only when the note's shop details hold a non-empty GSTIN: only then
// do the rows show their GST rate and the totals their taxable value and tax. Everything the server
// sent is shown as plain text.
namespace NoteDetailContent {

[[nodiscard]] bool shopRegistered(const ReturnNote& note);

// The light green "saved" box shown right after the return was saved.
[[nodiscard]] QWidget* savedBanner(const ReturnNote& note);
// The note word and number, the date, party, original document, place of supply, refund and reason
// at the left; the total at the right.
[[nodiscard]] QWidget* headerCard(const ReturnNote& note);
// The grey line under an item's name: quantity × rate, the batch and the GST rate (registered only).
[[nodiscard]] QString itemLine(const ReturnNoteItem& item, bool registered);
[[nodiscard]] QWidget* itemsCard(const ReturnNote& note);
[[nodiscard]] QWidget* totalsCard(const ReturnNote& note);

} // namespace NoteDetailContent
