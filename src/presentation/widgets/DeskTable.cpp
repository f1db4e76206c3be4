#include "presentation/widgets/DeskTable.h"

#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QWidget* headingLabel(const DeskColumn& column) {
    TextStyle style = AppTheme::body(AppTheme::muted, 12, 700);
    style.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    auto* label = new PlainLabel(column.label.toUpper(), style);
    // Wrapped, never cut: a narrow column still shows its whole heading ("NEAREST / EXPIRY").
    label->setWordWrap(true);
    label->setAlignment((column.isEnd() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setAccessibleName(column.label);
    return label;
}

} // namespace

DeskTable::DeskTable(QList<DeskColumn> columns, int rowCount, CellsBuilder cells,
                     std::function<void(int)> onTap, bool shrinkWrap, QWidget* footer, QWidget* parent)
    : DeskSurface(parent)
    , m_columns(std::move(columns))
    , m_rowCount(qMax(0, rowCount))
    , m_cells(std::move(cells))
    , m_onTap(std::move(onTap))
    , m_shrinkWrap(shrinkWrap)
    , m_footer(footer) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QList<QWidget*> headings;
    for (const DeskColumn& c : m_columns)
        headings << headingLabel(c);
    m_heading = new DeskRow(m_columns, headings, true, this);
    // Heading labels take the full area of their column so long headings wrap, not spill.
    for (QWidget* h : headings)
        h->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(m_heading);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette p = divider->palette();
    p.setColor(QPalette::Window, AppTheme::line);
    divider->setPalette(p);
    layout->addWidget(divider);

    if (m_shrinkWrap) {
        m_rowsHost = new QWidget(this);
        m_rowsLayout = new QVBoxLayout(m_rowsHost);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setSpacing(0);
        layout->addWidget(m_rowsHost);
        rebuildShrinkWrapped();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        m_view = new DeskRowsView(this);
        layout->addWidget(m_view, 1);
        m_view->reset();
    }
}

void DeskTable::setRowCount(int rowCount) {
    m_rowCount = qMax(0, rowCount);
    if (m_shrinkWrap)
        rebuildShrinkWrapped();
    else
        m_view->reset();
}

QScrollBar* DeskTable::scrollBar() const {
    return m_view ? m_view->verticalScrollBar() : nullptr;
}

DeskRow* DeskTable::rowWidget(int row) const {
    if (m_view)
        return m_view->rowWidget(row);
    const auto it = m_builtRows.find(row);
    return it == m_builtRows.end() ? nullptr : it->second;
}

QList<DeskTable::Span> DeskTable::columnSpans(const QList<DeskColumn>& columns, int contentWidth) {
    QList<Span> spans;
    if (columns.isEmpty())
        return spans;
    int gaps = 0;
    int totalFlex = 0;
    for (int i = 0; i < columns.size(); ++i) {
        totalFlex += qMax(1, columns[i].flex);
        if (i + 1 < columns.size())
            gaps += gapAfter(columns, i);
    }
    const int available = qMax(0, contentWidth - gaps);
    int x = 0;
    int used = 0;
    int flexSoFar = 0;
    for (int i = 0; i < columns.size(); ++i) {
        flexSoFar += qMax(1, columns[i].flex);
        // Cumulative rounding, so the last column ends exactly at the right edge.
        const int end = available * flexSoFar / totalFlex;
        spans.push_back({x, end - used});
        x += end - used;
        used = end;
        if (i + 1 < columns.size())
            x += gapAfter(columns, i);
    }
    return spans;
}

int DeskTable::gapAfter(const QList<DeskColumn>& columns, int i) {
    if (i < 0 || i + 1 >= columns.size())
        return 0;
    return columns[i].isEnd() && !columns[i + 1].isEnd() ? 40 : 16;
}

DeskRow* DeskTable::buildRow(int row, QWidget* parent) {
    auto* r = new DeskRow(m_columns, m_cells ? m_cells(row) : QList<QWidget*>(), false, parent);
    connect(r, &QAbstractButton::clicked, this, [this, row] {
        if (m_onTap)
            m_onTap(row);
    });
    return r;
}

void DeskTable::rebuildShrinkWrapped() {
    for (auto& [index, row] : m_builtRows) {
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
    }
    m_builtRows.clear();
    if (m_footer)
        m_rowsLayout->removeWidget(m_footer);
    for (int i = 0; i < m_rowCount; ++i) {
        DeskRow* r = buildRow(i, m_rowsHost);
        m_builtRows[i] = r;
        m_rowsLayout->addWidget(r);
    }
    if (m_footer)
        m_rowsLayout->addWidget(m_footer);
}

QWidget* DeskTable::headingRow() const {
    return m_heading;
}
