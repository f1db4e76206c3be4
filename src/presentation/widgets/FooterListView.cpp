#include "presentation/widgets/FooterListView.h"

#include <QScopedValueRollback>
#include <QScrollBar>

FooterListView::FooterListView(QWidget* parent)
    : RowListView(parent)
    , m_footer(*this, [this] { updateGeometries(); }) {
    setVerticalScrollMode(ScrollPerPixel);
}

void FooterListView::updateGeometries() {
    // The base sets the scroll range from the contents' size (with pixel scrolling, their height less
    // the viewport's). The footer is counted in for that call: a range of the rows alone, widened only
    // afterwards, would first pull a list that stands in its footer back to its last row.
    const int rowsHeight = contentsSize().height() - m_footerCounted;
    m_footer.keepEnd(model() ? model()->rowCount(rootIndex()) : 0, [this, rowsHeight] {
        const QScopedValueRollback counted(m_footerCounted, m_footer.height());
        resizeContents(contentsSize().width(), rowsHeight + m_footerCounted);
        RowListView::updateGeometries();
        resizeContents(contentsSize().width(), rowsHeight);
    });
    m_footer.place(rowsHeight - verticalOffset());
}

void FooterListView::scrollContentsBy(int dx, int dy) {
    RowListView::scrollContentsBy(dx, dy);
    m_footer.place(contentsSize().height() - m_footerCounted - verticalOffset());
}
