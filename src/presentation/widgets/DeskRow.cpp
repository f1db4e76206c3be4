#include "presentation/widgets/DeskRow.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QMouseEvent>
#include <QPainter>

DeskRow::DeskRow(const QList<DeskColumn>& columns, QWidget* parent)
    : QWidget(parent)
    , m_columns(columns) {
    TextStyle style = AppTheme::body(AppTheme::muted, 12, 700);
    style.font = DeskColumnGeometry::headingFont();
    QStringList spoken;
    for (const DeskColumn& column : m_columns) {
        auto* label = new PlainLabel(column.label.toUpper(), style, this);
        // Wrapped, never cut: a narrow column still shows its whole heading ("NEAREST / EXPIRY").
        label->setWordWrap(true);
        label->setAlignment((column.isEnd() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        label->setAccessibleName(column.label);
        // Each label takes the full area of its column so long headings wrap, not spill.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_cells << label;
        spoken << column.label;
    }
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void DeskRow::setClickable(bool clickable) {
    m_clickable = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void DeskRow::setTrailingInset(int inset) {
    if (inset == m_trailingInset)
        return;
    m_trailingInset = inset;
    placeCells();
}

QList<DeskColumnGeometry::Span> DeskRow::spansFor(int width) const {
    return DeskColumnGeometry::columnSpans(m_columns, width - 2 * kPadX - m_trailingInset);
}

void DeskRow::showSortOrder(int column, Qt::SortOrder order) {
    for (int i = 0; i < m_cells.size(); ++i) {
        QString text = m_columns[i].label.toUpper();
        QString spoken = m_columns[i].label;
        if (i == column) {
            text += order == Qt::AscendingOrder ? QStringLiteral(" ↑") : QStringLiteral(" ↓");
            spoken += order == Qt::AscendingOrder ? tr(", sorted up") : tr(", sorted down");
        }
        m_cells[i]->setText(text);
        m_cells[i]->setAccessibleName(spoken);
    }
    placeCells();
}

QSize DeskRow::sizeHint() const {
    // Once it has its width, the row asks for the height of its headings wrapped to their columns.
    if (m_wrappedHeight > 0)
        return {200, m_wrappedHeight};
    int content = 0;
    for (const QLabel* cell : m_cells)
        content = qMax(content, cell->sizeHint().height());
    return {200, content + 2 * kPadY};
}

void DeskRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCells();
}

void DeskRow::placeCells() {
    // The height depends on the width alone, so this settles after one more layout pass.
    const int wanted = heightForWidth(width());
    if (wanted != m_wrappedHeight) {
        m_wrappedHeight = wanted;
        updateGeometry();
    }
    const QList<DeskColumnGeometry::Span> spans = spansFor(width());
    const int contentHeight = height() - 2 * kPadY;
    for (int i = 0; i < m_cells.size() && i < spans.size(); ++i) {
        QLabel* cell = m_cells.at(i);
        const QSize hint = cell->sizeHint();
        const int w = qMin(hint.width(), spans[i].width);
        const int h = qMin(cell->heightForWidth(w), contentHeight);
        const int x = kPadX + spans[i].x + (m_columns[i].isEnd() ? spans[i].width - w : 0);
        cell->setGeometry(x, kPadY + (contentHeight - h) / 2, w, h);
    }
}

int DeskRow::heightForWidth(int width) const {
    // A heading too long for its column wraps onto a second line rather than being cut.
    const QList<DeskColumnGeometry::Span> spans = spansFor(width);
    int content = 0;
    for (int i = 0; i < m_cells.size() && i < spans.size(); ++i) {
        const QLabel* cell = m_cells.at(i);
        const int w = qMin(cell->sizeHint().width(), spans[i].width);
        content = qMax(content, cell->heightForWidth(w));
    }
    return content + 2 * kPadY;
}

int DeskRow::columnAt(int x) const {
    const QList<DeskColumnGeometry::Span> spans = spansFor(width());
    // A click in the gap before a column belongs to the column on its left.
    for (int i = static_cast<int>(spans.size()) - 1; i >= 0; --i) {
        if (x - kPadX >= spans[i].x)
            return i;
    }
    return spans.isEmpty() ? -1 : 0;
}

void DeskRow::mousePressEvent(QMouseEvent* event) {
    if (!m_clickable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedColumn = columnAt(event->position().toPoint().x());
    event->accept();
}

void DeskRow::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = std::exchange(m_pressedColumn, -1);
    if (!m_clickable || event->button() != Qt::LeftButton || pressed < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (rect().contains(event->position().toPoint()) && columnAt(event->position().toPoint().x()) == pressed)
        Q_EMIT columnClicked(pressed);
    event->accept();
}

void DeskRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::current().tableHead);
}
