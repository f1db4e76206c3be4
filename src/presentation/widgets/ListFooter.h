#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QWidget;

// A widget that follows the last row of a scrolling list, inside what scrolls: the list counts its
// height in the scroll range and places it under the rows, so it never covers a row and the last row
// can always be scrolled fully into sight, whatever the size of the list. A hidden footer takes no room.
// The footer showing, hiding or asking for another height (its words wrapping anew) makes the list
// work its range out again at once.
//
// A list that stands at its end with the footer shown stays at its end whatever lays it out again (a
// resize, new words in the footer, a style change), so the footer stays whole in sight; a footer shown
// while the list stands at the end of its rows comes into sight. Those moves are the list's own, not the
// user's: isAdjusting() tells them apart for a screen that pages on the scroll position. Rows added or
// taken away leave the list where it stands. A control of the footer that takes the keyboard's focus
// ("Try again") is scrolled into sight the same way.
//
// The list owns one: it sets its scroll range, counting height() in, inside keepEnd(), and calls
// place() with the end of its rows whenever it laid out or scrolled (FooterListView, DeskRowsView).
class ListFooter : public QObject {
    Q_OBJECT
public:
    // `relayout` works the list's scroll range out again and places the footer (its updateGeometries).
    ListFooter(QAbstractScrollArea& list, std::function<void()> relayout);

    // The footer, made a child of the list's viewport: hidden if it was hidden on purpose, else shown;
    // null: none. The footer before is left where it is.
    void set(QWidget* footer);
    [[nodiscard]] QWidget* widget() const { return m_footer; }

    // The room the footer takes under the rows: its height at the viewport's width, 0 without one or
    // while it is hidden.
    [[nodiscard]] int height() const;
    // Puts the footer under the rows, whose end lies at `rowsEnd` in the viewport.
    void place(int rowsEnd) const;

    // Runs `setRange`, which sets the list's scroll range, and keeps a list that stood at its end there
    // while the footer shows, unless its number of rows (`rows`) changed since the last call.
    void keepEnd(int rows, const std::function<void()>& setRange);
    // True while `list` moves by itself to keep its end (inside keepEnd): no scroll of the user's.
    [[nodiscard]] static bool isAdjusting(const QAbstractScrollArea& list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea& m_list;
    std::function<void()> m_relayout;
    QPointer<QWidget> m_footer;
    int m_rows = -1; // at the last keepEnd
    bool m_adjusting = false;
};
