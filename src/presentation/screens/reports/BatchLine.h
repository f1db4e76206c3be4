#pragma once

#include <QRect>
#include <QString>

class QPainter;

// One batch in a report list: the title (bold, at most two lines, cut with "…") over the detail on
// the left, the value (extra-bold) over the secondary on the right, 8 apart; with a trailing action,
// its icon button follows 4 further right. Painted by BatchLineView's delegate: every line of a list
// has the height of a two-line title, its content centred in it, with 12 below.
//
// Screen readers get title, detail, value and secondary as one element (`accessibleText`); the
// trailing action is its own button, labelled `trailingLabel`.
struct BatchLine {
    QString title;
    QString detail;
    QString value;
    QString secondary;
    QString trailingLabel; // empty: no trailing action

    static constexpr int kTrailingSize = 48;
    static constexpr int kSpaceBelow = 12;

    [[nodiscard]] bool hasTrailing() const { return !trailingLabel.isEmpty(); }
    [[nodiscard]] QString accessibleText() const;

    // The height of every line, its space below included.
    [[nodiscard]] static int rowHeight();
    // Where the trailing button sits in a row's rect.
    [[nodiscard]] static QRect trailingRect(const QRect& row);
    void paint(QPainter& painter, const QRect& row, bool trailingEnabled) const;
};
