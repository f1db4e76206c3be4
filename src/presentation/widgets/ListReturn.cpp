/*
 * Brings a paged list that is read anew back to a remembered scroll offset and current row. aim()
 * stores the target offset and the id of the current row. follow() runs after each page: it lays
 * out the rows, scrolls as far as the range allows and searches the new rows for that id. The goal
 * stays until the range reaches it, so each later page moves the list further on; clear() drops
 * it.
 */
#include "presentation/widgets/ListReturn.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

ListReturn::ListReturn(std::function<QString(int row)> idOf)
    : m_idOf(std::move(idOf)) {}

void ListReturn::aim(const QAbstractItemView& list, std::optional<int> scroll) {
    // With no scroll the target is 0 and m_row stays empty, so follow() only puts the new range at
    // its top.
    m_to = scroll.value_or(0);
    m_row.reset();
    m_looked = 0;
    const QModelIndex current = list.currentIndex();
    if (scroll && current.isValid())
        m_row = m_idOf(current.row());
}

void ListReturn::clear() {
    m_to.reset();
    m_row.reset();
}

void ListReturn::follow(QAbstractItemView& list) {
    if (!m_to)
        return;
    list.doItemsLayout();
    QScrollBar* bar = list.verticalScrollBar();
    // Clamped to the range: with 2000 wanted and a maximum of 1200, the list stands at 1200 until
    // more pages come.
    bar->setValue(std::min(*m_to, bar->maximum()));
    findRow(list);
    // Once the range reaches the target the goal is done, and clear() also ends the row search.
    if (bar->maximum() >= *m_to)
        clear();
}

void ListReturn::findRow(QAbstractItemView& list) {
    if (!m_row || !list.model())
        return;
    const int rows = list.model()->rowCount(list.rootIndex());
    // Starts past the rows already searched, so each page looks only at its new rows.
    for (int row = m_looked; row < rows; ++row) {
        if (m_idOf(row) != *m_row)
            continue;
        m_row.reset();
        // Out of sight now, it was out of sight where the list was left: the list stands there, or at
        // the end of its rows short of there.
        const QModelIndex index = list.model()->index(row, 0, list.rootIndex());
        // Made current only when it shows in the viewport; NoUpdate leaves the selection as it is.
        if (list.visualRect(index).intersects(list.viewport()->rect()))
            list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    m_looked = rows;
}

void ListReturn::checkWhenLaidOut(QObject* context, std::function<QAbstractItemView*()> view,
                                  std::function<void()> check) {
    QTimer::singleShot(0, context, [view = std::move(view), check = std::move(check)] {
        QAbstractItemView* list = view();
        if (!list || !list->isVisible())
            return;
        list->doItemsLayout();
        check();
    });
}
