#pragma once

#include "presentation/widgets/DeskRowsView.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QAbstractItemView>
#include <QImage>
#include <QRegion>

// For tests of a list's rows and its footer: whether a row or the footer shows whole, and whether a row
// shows the focus ring.
namespace testsupport {

// The band of the viewport in which model row `row` of `list` is drawn, from the row's top to its bottom
// across the viewport's width: the whole row of a desktop table, the item of a one-column list.
[[nodiscard]] inline QRect rowArea(const QAbstractItemView& list, int row) {
    const auto* desk = qobject_cast<const DeskRowsView*>(&list);
    const QRect drawn = desk ? desk->rowRect(row) : list.visualRect(list.model()->index(row, 0));
    return {0, drawn.y(), list.viewport()->width(), drawn.height()};
}

// True when model row `row` of `list` shows whole: inside the part of the list's viewport that the
// window draws (clipped by every widget above it), and under none of the viewport's children (a
// footer after the rows).
[[nodiscard]] inline bool rowWhollyInSight(const QAbstractItemView& list, int row) {
    const QRect area = rowArea(list, row);
    if (area.isEmpty() || !QRegion(area).subtracted(list.viewport()->visibleRegion()).isEmpty())
        return false;
    for (const QObject* child : list.viewport()->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isVisible() && widget->geometry().intersects(area))
            return false;
    }
    return true;
}

// True when `footer`, a widget after the rows of `list` (a child of its viewport), is shown whole in the
// viewport.
[[nodiscard]] inline bool footerWhollyInSight(const QAbstractItemView& list, const QWidget& footer) {
    return footer.isVisible() && list.viewport()->rect().contains(footer.geometry());
}

// True when `c` is drawn in the focus ring's colour. A list that draws no background of its own grabs
// as see-through, which reads as black.
[[nodiscard]] inline bool isRingColour(const QColor& c) {
    const QColor ring = FocusRing::colours(AppTheme::isDark(nullptr)).ring;
    return c.alpha() == 255 &&
           qAbs(c.red() - ring.red()) + qAbs(c.green() - ring.green()) + qAbs(c.blue() - ring.blue()) < 60;
}

// True when model row `row` of `list`, as the list paints it now, has the focus ring along the left edge
// of its card (which may stand in from the row's edge): the mark of the row that the keyboard moves and
// opens. The ring is an unbroken line of its colour down the middle of the row, which no text draws.
[[nodiscard]] inline bool rowShowsRing(QAbstractItemView& list, int row) {
    const QRect area = rowArea(list, row);
    const QImage image = list.viewport()->grab(area).toImage();
    for (int x = 0; x < image.width() / 4; ++x) {
        bool line = image.height() >= 4;
        for (int y = image.height() / 4; line && y < image.height() / 2; ++y)
            line = isRingColour(image.pixelColor(x, y));
        if (line)
            return true;
    }
    return false;
}

// True when both lower corners of the focus ring round model row `row` of `list` show in the window,
// as it is drawn with everything over the list (the rounded corners of the surface the list sits on): a
// line from each lower corner of the row inwards at 45 degrees crosses the ring.
[[nodiscard]] inline bool ringCornersShow(QAbstractItemView& list, int row) {
    QWidget* window = list.window();
    const QRect area(list.viewport()->mapTo(window, rowArea(list, row).topLeft()), rowArea(list, row).size());
    const QImage image = window->grab(area).toImage();
    const int reach = qMin(image.width(), image.height()) / 2;
    const auto crossed = [&](int x0, int step) {
        for (int d = 0; d < reach; ++d) {
            if (isRingColour(image.pixelColor(x0 + step * d, image.height() - 1 - d)))
                return true;
        }
        return false;
    };
    return image.height() >= 4 && crossed(0, 1) && crossed(image.width() - 1, -1);
}

// True when `box` of `list`'s viewport, as the list paints it now, has the focus ring inside its edges:
// the mark of a button the list paints on a row (RowButtons) while the keyboard stands on it. The ring
// runs just inside the box, so each edge's middle has a pixel of its colour.
[[nodiscard]] inline bool boxShowsRing(QAbstractItemView& list, const QRect& box) {
    const QImage image = list.viewport()->grab(box).toImage();
    const auto isRing = [&image](int x, int y) {
        return isRingColour(image.pixelColor(x, y));
    };
    const int w = image.width();
    const int h = image.height();
    if (w < 8 || h < 8)
        return false;
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    for (int d = 0; d < 5; ++d) {
        top = top || isRing(w / 2, d);
        bottom = bottom || isRing(w / 2, h - 1 - d);
        left = left || isRing(d, h / 2);
        right = right || isRing(w - 1 - d, h / 2);
    }
    return top && bottom && left && right;
}

} // namespace testsupport
