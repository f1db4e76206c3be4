#pragma once

#include "presentation/widgets/RowKeys.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// Where the keyboard stood in a list as its control went away, so that it goes on from the same place
// rather than vanish: for a control on a row of widgets (markRow) whose row went, the control at the same
// place in the row that takes the row's place (the next one), else in the row before; for a list whose
// rows the keyboard goes through (RowKeys) that was made anew (its page rebuilt), its row and button in
// the new list. The navigator takes one as the focus leaves a control, and uses it once that control
// is gone for good:
//
//     new CartItemCard(...);      // RowPlace::markRow(this) in its constructor
//
// A control at the same place is chosen even if the program would not choose it otherwise (a removal):
// the keyboard goes on where the user was, as in a list whose painted rows lose one.
class RowPlace {
public:
    // Marks `row` as one row of a list of widgets: its siblings marked alike are the other rows.
    static void markRow(QWidget* row);

    // The place of `control` as the focus leaves it (hidden, disabled, or about to go), while it still
    // stands where it stood. Empty when it stands on no row and is no list of rows.
    [[nodiscard]] static RowPlace of(QWidget* control);

    [[nodiscard]] bool isEmpty() const { return !m_onRow && !m_onList; }
    // For a row of widgets that went (disabled or hidden for good, or deleted): the control at the same
    // place in the next row, else in the row before, shown, enabled and in `within`; nullptr when there
    // is none or the row still stands.
    [[nodiscard]] QWidget* successor(const QWidget* within) const;
    // For a list of rows: gives `list` (the list, or the one made in its place) the focus on the same
    // row and button, or the last row when it has fewer. False when `list` is no list of rows or has no
    // rows, or this place is on none.
    bool enter(QWidget* list) const;
    // The part of the page that still stood around the control as it went (a row, a list, or the
    // part that held them), or nullptr.
    [[nodiscard]] QWidget* area() const { return m_area; }

private:
    bool m_onRow = false;
    bool m_onList = false;
    QPointer<QWidget> m_row;
    QPointer<QWidget> m_next;
    QPointer<QWidget> m_previous;
    QString m_name;
    int m_index = 0;
    RowKeys::Place m_keys;
    QPointer<QWidget> m_area;
};
