/*
 * Reads a return note listed on a bill with BillJsonReader. It gives none when any field has the
 * wrong JSON type; a missing id or note number becomes empty text.
 */
#include "data/models/NoteRef.h"

#include "data/models/BillJsonReader.h"

std::optional<NoteRef> NoteRef::fromJson(const Json& json, const Clock& clock) {
    BillJsonReader r(json);
    NoteRef note;
    note.id = r.textOr("id", QString());
    note.noteNo = r.textOr("note_no", QString());
    note.returnDate = r.dateOrNow("return_date", clock);
    note.totalPaise = r.integer("total_paise");
    if (r.failed())
        return std::nullopt;
    return note;
}
