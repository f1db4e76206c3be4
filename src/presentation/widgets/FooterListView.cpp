#include "presentation/widgets/FooterListView.h"

#include <QScrollBar>

FooterListView::FooterListView(QWidget* parent)
    : QListView(parent)
    , m_footer(*this, [this] { updateGeometries(); }) {
    setVerticalScrollMode(ScrollPerPixel);
}

void FooterListView::updateGeometries() {
    QListView::updateGeometries();
    // With pixel scrolling the range is the rows' height less the viewport's; the footer adds its own.
    const int rowsHeight = contentsSize().height();
    if (const int footer = m_footer.height(); footer > 0)
        verticalScrollBar()->setRange(0, qMax(0, rowsHeight + footer - viewport()->height()));
    m_footer.place(rowsHeight - verticalOffset());
}

void FooterListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    m_footer.place(contentsSize().height() - verticalOffset());
}
