/*
 * Puts a search field and its chip row under one another or side by side, choosing again on each
 * layout pass. setSearchWidth fixes the field's width and invalidates the layout. setGeometry then
 * compares the given width with the field, the gap and the chip row's size hint. When the answer
 * changes it switches direction and spacing before the box layout places the two widgets.
 */
#include "presentation/widgets/SearchAndChipsLayout.h"

#include <QWidget>

SearchAndChipsLayout::SearchAndChipsLayout(QWidget* search, QWidget* chips, QWidget* chipRow)
    : QBoxLayout(QBoxLayout::TopToBottom)
    , m_search(search)
    , m_chipRow(chipRow ? chipRow : chips) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(kUnderGap);
    addWidget(search);
    // The chips take the stretch, so the field keeps its own width beside them.
    addWidget(chips, 1);
}

void SearchAndChipsLayout::setSearchWidth(int width) {
    if (width == m_searchWidth)
        return;
    m_searchWidth = width;
    m_search->setMinimumWidth(width);
    // A width of 0 lifts the maximum, so the field stretches across the whole line.
    m_search->setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX);
    invalidate();
}

void SearchAndChipsLayout::setGeometry(const QRect& rect) {
    // For example, a search width of 420 and a chip row hinting 500 need at least 420 + 16 + 500 =
    // 936 px to sit beside each other.
    const bool beside =
        m_searchWidth > 0 && rect.width() >= m_searchWidth + kBesideGap + m_chipRow->sizeHint().width();
    // Direction and spacing are set only when the choice flips, which avoids needless relayouts on
    // every resize.
    if (beside != chipsBeside()) {
        // The height changes with the direction: the page lays out again with the new one.
        setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        setSpacing(beside ? kBesideGap : kUnderGap);
    }
    QBoxLayout::setGeometry(rect);
}
