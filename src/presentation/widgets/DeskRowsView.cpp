#include "presentation/widgets/DeskRowsView.h"

#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskTable.h"

#include <QScrollBar>

namespace {
constexpr int kKeepAround = 4; // rows kept built beyond the visible ones
}

DeskRowsView::DeskRowsView(DeskTable* table)
    : QAbstractScrollArea(table)
    , m_table(table) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRows(); });
}

void DeskRowsView::reset() {
    for (auto& [index, row] : m_rows)
        row->deleteLater();
    m_rows.clear();
    m_rowHeight = 0;
    verticalScrollBar()->setValue(0);
    layoutRows();
}

DeskRow* DeskRowsView::rowWidget(int row) const {
    const auto it = m_rows.find(row);
    return it == m_rows.end() ? nullptr : it->second;
}

int DeskRowsView::contentHeight() const {
    const int footer = m_table->m_footer ? m_table->m_footer->sizeHint().height() : 0;
    return m_table->m_rowCount * m_rowHeight + footer;
}

void DeskRowsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

void DeskRowsView::scrollContentsBy(int, int) {
    layoutRows();
}

void DeskRowsView::layoutRows() {
    const int count = m_table->m_rowCount;
    if (m_rowHeight == 0 && count > 0) {
        DeskRow* first = m_table->buildRow(0, viewport());
        m_rows[0] = first;
        m_rowHeight = first->sizeHint().height();
    }
    const int vw = viewport()->width();
    const int vh = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, qMax(0, contentHeight() - vh));
    bar->setPageStep(vh);
    bar->setSingleStep(qMax(1, m_rowHeight / 2));
    const int offset = bar->value();

    int first = 0;
    int last = -1;
    if (count > 0 && m_rowHeight > 0) {
        first = qMax(0, offset / m_rowHeight);
        last = qMin(count - 1, (offset + vh) / m_rowHeight);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it->first < first - kKeepAround || it->first > last + kKeepAround || it->first >= count) {
            it->second->deleteLater();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        DeskRow*& row = m_rows[i];
        if (!row)
            row = m_table->buildRow(i, viewport());
        row->setGeometry(0, i * m_rowHeight - offset, vw, m_rowHeight);
        row->show();
    }
    if (QWidget* footer = m_table->m_footer) {
        if (footer->parentWidget() != viewport())
            footer->setParent(viewport());
        footer->setGeometry(0, count * m_rowHeight - offset, vw, footer->sizeHint().height());
        footer->show();
    }
}
