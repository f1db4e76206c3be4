#pragma once

#include <QString>
#include <Qt>

// One column of a DeskTable: its heading, its share of the row width, and whether its cells sit at the
// start (Qt::AlignLeft) or the end (Qt::AlignRight) of their area.
struct DeskColumn {
    QString label;
    int flex = 1;
    Qt::Alignment alignment = Qt::AlignLeft;

    [[nodiscard]] bool isEnd() const { return alignment & Qt::AlignRight; }
};
