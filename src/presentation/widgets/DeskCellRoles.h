#pragma once

#include <Qt>

// The roles a DeskTable's model answers for a cell besides Qt's own; DeskTable says what each shows and
// names them as its own (DeskTable::SubTextRole). The table's rows and its cell delegate read them from
// here, so they need not include the table.
namespace DeskCell {

enum Role {
    SubTextRole = Qt::UserRole + 0x4000,
    StrongRole,
    ToneRole,
    SortRole,
};

} // namespace DeskCell
