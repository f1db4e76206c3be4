#pragma once

#include "presentation/widgets/RowButtons.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QKeyEvent;
class QModelIndex;
class QPainter;
class QRect;
class QRectF;
class QStyleOptionViewItem;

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
//   nowhere until it is let go, wherever the focus went meanwhile (to the page the row opened);
// - on a list whose delegate paints buttons on its rows (RowButtons), the keyboard stands on one stop
//   of the current row: the row itself or one of its buttons, ringed by the delegate (paintRing). Right
//   and Tab go to the row's next live stop, Left and Shift+Tab to the one before; Tab past the last
//   (or Shift+Tab before the first) leaves the list. Enter or Space presses the button (`pressed`) or
//   opens the row. Up and Down keep to the same button on the next row where it is live. Tab brings
//   the keyboard in on the row's first live stop, Shift+Tab on its last. A button that turns disabled
//   under the keyboard keeps it (a further press does nothing); one that goes hands it on;
// - when the keyboard's row goes (removed by its own button, or gone from the rows read anew), the
//   keyboard stands on the same place in the row that follows it, which takes its place, else in the
//   row before: the same button where it is live there.
//
// The view owns one and hands it its model, its focus, its keys and the question of where its keyboard
// stands (which brings that row into sight as the list takes the focus):
//
//     void View::setModel(QAbstractItemModel* m) { QListView::setModel(m); m_keys.modelSet(); }
//     void View::rowsAboutToBeRemoved(const QModelIndex& p, int start, int end) override {
//         m_keys.rowsGoing(p, start, end); QListView::rowsAboutToBeRemoved(p, start, end); }
//     void View::focusInEvent(QFocusEvent* e) { m_keys.focusIn(e->reason()); QListView::focusInEvent(e); }
//     void View::keyPressEvent(QKeyEvent* e) { if (!m_keys.keyPress(e)) QListView::keyPressEvent(e); }
//     QVariant View::inputMethodQuery(Qt::InputMethodQuery q) const {
//         return q == Qt::ImCursorRectangle ? m_keys.keyboardRect() : QListView::inputMethodQuery(q); }
class RowKeys : public QObject {
    Q_OBJECT
public:
    // `layOut` lays out now the rows that the view would lay out on the next turn of the loop.
    RowKeys(QAbstractItemView& view, std::function<void()> layOut);

    // The keys of `view`, or nullptr when it goes through its rows otherwise.
    [[nodiscard]] static RowKeys* of(const QWidget* view);

    // After the view took a model (and with it a new selection model).
    void modelSet();
    // As the view hears that rows go, before its selection model moves its current row off them (to the
    // row before; a view of single selection moves it to the row after by itself, and needs not call it).
    void rowsGoing(const QModelIndex& parent, int start, int end);
    // As the view takes the focus, before its base class hears of it.
    void focusIn(Qt::FocusReason reason);
    // A key the view got: true when it was taken here (Enter or Space on a row, or a repeat of it; the
    // moves among a row's buttons).
    bool keyPress(QKeyEvent* event);
    // The row the keyboard stands on, or comes in on when the list takes the focus, in the view's
    // coordinates (its Qt::ImCursorRectangle); the whole view when it has no rows.
    [[nodiscard]] QRect keyboardRect() const;

    // Scrolls every scroll area of a page around `view` so that `rect` (in the view's viewport) is in
    // sight: the row of a list as high as its rows.
    static void showInPage(QAbstractItemView& view, const QRect& rect);

    // Where the keyboard stands: its row (-1: none) and, on a list whose rows have buttons, the stop
    // there (below kWholeRow: none chosen) and its place among the row's stops.
    struct Place {
        int row = -1;
        int stop = RowButtons::kWholeRow - 1;
        int stopAt = 0;
    };
    [[nodiscard]] Place place() const;
    // Gives the view the focus with the keyboard at `place`, as its list stood in another layout or
    // before its page was made anew: on the row of that index (the last one when there are fewer), in
    // sight, on the same stop where it is live there, else the live one nearest its place. `reason`
    // as QWidget::setFocus (Tab and Shift+Tab start on the row's first or last stop). False when the
    // view has no rows.
    bool enterAt(const Place& place, Qt::FocusReason reason);

    // The stop of the current row the keyboard stands on, when the view's delegate paints buttons
    // (RowButtons) and the row has a stop.
    [[nodiscard]] std::optional<RowButtons::Stop> currentStop() const;

    // Draws the keyboard's ring for the row `option` paints, when that is the current row of a list that
    // has the focus and the keyboard is in use (FocusRing::paintOnRow): round the button the keyboard
    // stands on, else round `rowBox` with corners of `radius`.
    static void paintRing(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& rowBox,
                          qreal radius);

Q_SIGNALS:
    void activated(int row);
    // Enter or Space on the button `button` (RowButtons::Stop::id) of `row`.
    void pressed(int row, int button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] const RowButtons* buttons() const;
    [[nodiscard]] QList<RowButtons::Stop> stopsOfCurrentRow() const;
    // Where the keyboard stands among `stops`, or -1 when there are none: on the stop it stood on (while
    // live, or also once disabled with `keepDisabled`), else on the live one nearest its place.
    [[nodiscard]] int stopIndex(const QList<RowButtons::Stop>& stops, bool keepDisabled) const;
    // Puts the keyboard on its stop of the current row (stopIndex): after the row changed under it
    // (`sameRow`), or as it comes onto a row.
    void settleStop(bool sameRow);
    // To the next live stop in the direction of `by` in the current row: false when there is none.
    bool moveStop(int by);
    // The next settle starts at the row's first stop (or its last).
    void startStopsAt(bool last);

    // The part of the viewport that the window shows: every widget above the list may cut it off.
    [[nodiscard]] QRect sight() const;
    [[nodiscard]] QModelIndex keyboardRow() const;
    void markRowInSight();
    // Hears of the resizes of the viewports of the scroll areas around the view.
    void watchPage();
    // A resize of the view's viewport or of a page's around it, from `oldSize`: the keyboard's row, when
    // it was wholly in sight, is kept in sight (keepRowInSight).
    void resized(QWidget* viewport, const QSize& oldSize);
    // Once the layouts posted meanwhile have run: scrolls the list, and every page around it, to the
    // current row.
    void keepRowInSight();

    QAbstractItemView& m_view;
    std::function<void()> m_layOut;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    // The keyboard's row as the model began to reset, or -1.
    int m_rowBeforeReset = -1;
    // The keyboard's row while it is being removed, or -1.
    int m_rowGoing = -1;
    // Set while enterAt gives the view the focus on a row it placed.
    bool m_entering = false;
    bool m_keepQueued = false;
    // The stop of the current row the keyboard stands on (RowButtons::Stop::id; kNoStop: none chosen)
    // and its place among the row's stops.
    static constexpr int kNoStop = RowButtons::kWholeRow - 1;
    int m_stop = kNoStop;
    int m_stopAt = 0;
};
