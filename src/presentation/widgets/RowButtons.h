#pragma once

#include <QList>
#include <QRect>

// The buttons a delegate paints on the rows of a list (no widget per row), for the keyboard. A delegate
// that paints buttons derives from this too and names, for each row, the stops the keyboard goes
// through there, in reading order:
// - the row itself (kWholeRow), when a click on the row opens it;
// - each button the row shows, enabled while a click would press it.
// The list's RowKeys does the rest alike in every such list: while the row is current, Right and Tab
// go to its next enabled stop, Left and Shift+Tab to the one before (Tab leaves the list after the
// last), and Enter or Space presses the stop (RowKeys::pressed) or opens the row (RowKeys::activated).
// The delegate draws the ring through RowKeys::paintRing, which puts it round the stop the keyboard
// stands on.
//
//     class LineDelegate : public QStyledItemDelegate, public RowButtons {
//         QList<Stop> stops(int, const QRect& r) const override {
//             return {{kEdit, editRect(r), -1, m_active}, {kRemove, removeRect(r), -1, m_active}};
//         }
//         void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex&) const override {
//             ... // the row and its buttons
//             RowKeys::paintRing(*p, option, cardRect(option.rect), 16);
//         }
//     };
class RowButtons {
public:
    static constexpr int kWholeRow = -1;

    struct Stop {
        int id;              // kWholeRow, or the delegate's own number for the button
        QRect rect;          // in the view's viewport, as the row is painted in `rowRect`
        qreal radius;        // the corners of its ring; below 0 a circle
        bool enabled = true; // a click would press it now
    };

    RowButtons() = default;
    RowButtons(const RowButtons&) = delete;
    RowButtons& operator=(const RowButtons&) = delete;
    virtual ~RowButtons() = default;

    // The stops of `row`, painted in `rowRect`, in reading order; none when the row has nothing to press.
    [[nodiscard]] virtual QList<Stop> stops(int row, const QRect& rowRect) const = 0;
};
