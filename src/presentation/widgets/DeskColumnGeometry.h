#pragma once

#include "presentation/widgets/DeskColumn.h"

#include <QFont>
#include <QList>

// Where the columns of a DeskTable lie across a row: the one rule that its heading row (DeskRow) and
// its rows (DeskRowsView) both place their cells by. Neighbours are 16 px apart, 40 px when a
// right-aligned column is followed by a left-aligned one.
namespace DeskColumnGeometry {

struct Span {
    int x = 0;
    int width = 0;
};

// Where each column's area lies within a row's content width (the row minus its padding). Columns
// share the width by flex, except that a column is never narrower than the longest word of its
// heading while the width allows (a heading wraps between words but cannot break one: "BATCHES").
[[nodiscard]] QList<Span> columnSpans(const QList<DeskColumn>& columns, int contentWidth);
// The font of the upper-case column headings.
[[nodiscard]] QFont headingFont();
// The width of the longest word of the column's upper-case heading in headingFont().
[[nodiscard]] int headingWordWidth(const DeskColumn& column);
// The gap after column i: 40 when it is right-aligned and the next is not, else 16.
[[nodiscard]] int gapAfter(const QList<DeskColumn>& columns, int i);

} // namespace DeskColumnGeometry
