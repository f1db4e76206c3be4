#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QKeyEvent;
class QModelIndex;
class QRect;

// How the keyboard goes through the rows of a list that opens (or acts on) a row on a click, alike in
// every such list (RowListView, FooterListView, DeskRowsView):
// - the list is a Tab stop for the keyboard alone: a click opens a row and leaves the focus where it was;
// - it comes in on a row in sight (the current row when that one is), also where a page that scrolls
//   around the list cuts it off, and on one again when its rows are read anew while it has the focus
//   (the same place when that is in sight);
// - the view marks that row while it has the focus: its delegate sees QStyle::State_HasFocus and draws
//   FocusRing::paint round the row;
// - the arrows, Page Up, Page Down, Home and End move the row (the view's own moves), and a page that
//   scrolls around the list follows it;
// - a relayout that makes the list, or a page that scrolls around it, smaller keeps that row in sight
//   when it was (the window made smaller, a panel shown above the list);
// - Enter or Space opens it, as a click does (`activated`). A held key opens once: its repeats go
//   nowhere until it is let go, wherever the focus went meanwhile (to the page the row opened).
//
// The view owns one and hands it its model, its focus, its keys and the question of where its keyboard
// stands (which brings that row into sight as the list takes the focus):
//
//     void View::setModel(QAbstractItemModel* m) { QListView::setModel(m); m_keys.modelSet(); }
//     void View::focusInEvent(QFocusEvent* e) { m_keys.focusIn(); QListView::focusInEvent(e); }
//     void View::keyPressEvent(QKeyEvent* e) { if (!m_keys.keyPress(e)) QListView::keyPressEvent(e); }
//     QVariant View::inputMethodQuery(Qt::InputMethodQuery q) const {
//         return q == Qt::ImCursorRectangle ? m_keys.keyboardRect() : QListView::inputMethodQuery(q); }
class RowKeys : public QObject {
    Q_OBJECT
public:
    // `layOut` lays out now the rows that the view would lay out on the next turn of the loop.
    RowKeys(QAbstractItemView& view, std::function<void()> layOut);

    // After the view took a model (and with it a new selection model).
    void modelSet();
    // As the view takes the focus, before its base class hears of it.
    void focusIn();
    // A key the view got: true when it was Enter or Space on a row (which opened it), or a repeat of it.
    bool keyPress(QKeyEvent* event);
    // The row the keyboard stands on, or comes in on when the list takes the focus, in the view's
    // coordinates (its Qt::ImCursorRectangle); the whole view when it has no rows.
    [[nodiscard]] QRect keyboardRect() const;

    // Scrolls every scroll area of a page around `view` so that `rect` (in the view's viewport) is in
    // sight: the row of a list as high as its rows.
    static void showInPage(QAbstractItemView& view, const QRect& rect);

Q_SIGNALS:
    void activated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part of the viewport that the window shows: every widget above the list may cut it off.
    [[nodiscard]] QRect sight() const;
    [[nodiscard]] QModelIndex keyboardRow() const;
    void markRowInSight();
    // Hears of the resizes of the viewports of the scroll areas around the view.
    void watchPage();
    // Once the layouts posted meanwhile have run: scrolls the list, and every page around it, to the
    // current row.
    void keepRowInSight();

    QAbstractItemView& m_view;
    std::function<void()> m_layOut;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    // The keyboard's row as the model began to reset, or -1.
    int m_rowBeforeReset = -1;
    bool m_keepQueued = false;
};
