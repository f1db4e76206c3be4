#pragma once

#include "presentation/widgets/DeskColumnGeometry.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"

#include <QColor>
#include <QImage>
#include <QPainter>

// For screen tests of a DeskTable's painting: whether the cell at model row `row` and `column` shows
// `colour` somewhere, the table's rows rendered on white. A translucent colour (a pill's tint) is looked
// for as it shows on white, give or take a step of rounding.
namespace testsupport {

[[nodiscard]] inline bool deskCellShows(const DeskTable& table, int row, int column, const QColor& colour) {
    QWidget* viewport = table.rowsView()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    viewport->render(&image, {}, {}, QWidget::DrawChildren); // on white, as the table's surface is
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(Qt::white);
    QPainter(&dot).fillRect(0, 0, 1, 1, colour);
    const QColor shown = dot.pixelColor(0, 0);
    const QList<DeskColumnGeometry::Span> spans =
        DeskColumnGeometry::columnSpans(table.columns(), image.width() - 2 * DeskRow::kPadX);
    const QRect rowArea = table.rowRect(row).intersected(image.rect());
    const QRect cell(DeskRow::kPadX + spans.at(column).x, rowArea.top(), spans.at(column).width,
                     rowArea.height());
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blends along different paths (a rounded pill, a filled rect) may round a step apart.
            if (qAbs(c.red() - shown.red()) <= 2 && qAbs(c.green() - shown.green()) <= 2 &&
                qAbs(c.blue() - shown.blue()) <= 2)
                return true;
        }
    }
    return false;
}

} // namespace testsupport
