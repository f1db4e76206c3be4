#include "presentation/widgets/DeskRow.h"

#include "presentation/widgets/DeskTable.h"
#include "theme/AppTheme.h"

#include <QPainter>

DeskRow::DeskRow(const QList<DeskColumn>& columns, QList<QWidget*> cells, bool heading, QWidget* parent)
    : QAbstractButton(parent)
    , m_columns(columns)
    , m_cells(std::move(cells))
    , m_heading(heading) {
    QStringList spoken;
    for (QWidget* cell : m_cells) {
        if (!cell)
            continue;
        cell->setParent(this);
        cell->show();
        if (!cell->accessibleName().isEmpty())
            spoken << cell->accessibleName();
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (heading) {
        setFocusPolicy(Qt::NoFocus);
    } else {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }
}

QSize DeskRow::sizeHint() const {
    // A heading row that has its width asks for the height of its headings wrapped to their columns.
    if (m_heading && m_wrappedHeight > 0)
        return {200, m_wrappedHeight};
    int content = m_heading ? 0 : kMinContentHeight;
    for (QWidget* cell : m_cells) {
        if (cell)
            content = qMax(content, cell->sizeHint().height());
    }
    return {200, content + 2 * kPadY + (m_heading ? 0 : 1)};
}

void DeskRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (m_heading) {
        // The height depends on the width alone, so this settles after one more layout pass.
        const int wanted = heightForWidth(width());
        if (wanted != m_wrappedHeight) {
            m_wrappedHeight = wanted;
            updateGeometry();
        }
    }
    const QList<DeskTable::Span> spans = DeskTable::columnSpans(m_columns, width() - 2 * kPadX);
    const int bottomLine = m_heading ? 0 : 1;
    const int contentHeight = height() - 2 * kPadY - bottomLine;
    for (int i = 0; i < m_cells.size() && i < spans.size(); ++i) {
        QWidget* cell = m_cells.at(i);
        if (!cell)
            continue;
        const QSize hint = cell->sizeHint();
        const int w = qMin(hint.width(), spans[i].width);
        const int h =
            qMin(cell->hasHeightForWidth() ? cell->heightForWidth(w) : hint.height(), contentHeight);
        const int x = kPadX + spans[i].x + (m_columns[i].isEnd() ? spans[i].width - w : 0);
        cell->setGeometry(x, kPadY + (contentHeight - h) / 2, w, h);
    }
}

bool DeskRow::hasHeightForWidth() const {
    return m_heading;
}

int DeskRow::heightForWidth(int width) const {
    if (!m_heading)
        return QAbstractButton::heightForWidth(width);
    // A heading too long for its column wraps onto a second line rather than being cut.
    const QList<DeskTable::Span> spans = DeskTable::columnSpans(m_columns, width - 2 * kPadX);
    int content = 0;
    for (int i = 0; i < m_cells.size() && i < spans.size(); ++i) {
        const QWidget* cell = m_cells.at(i);
        if (!cell)
            continue;
        const int w = qMin(cell->sizeHint().width(), spans[i].width);
        content =
            qMax(content, cell->hasHeightForWidth() ? cell->heightForWidth(w) : cell->sizeHint().height());
    }
    return content + 2 * kPadY;
}

bool DeskRow::hitButton(const QPoint& pos) const {
    // A heading is no button, but its cells keep the mouse (a clipped title shows its tooltip).
    return !m_heading && QAbstractButton::hitButton(pos);
}

void DeskRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_heading) {
        p.fillRect(rect(), QColor::fromRgba(0xFFF6F8F8));
        return;
    }
    if (isDown())
        p.fillRect(rect(), AppTheme::soft);
    else if (underMouse() || hasFocus())
        p.fillRect(rect(), AppTheme::background);
    p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::soft);
    if (hasFocus())
        p.fillRect(QRect(0, 0, 3, height() - 1), AppTheme::brand);
}
