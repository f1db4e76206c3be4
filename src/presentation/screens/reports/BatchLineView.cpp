#include "presentation/screens/reports/BatchLineView.h"

#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/widgets/PlainTip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

class BatchLineDelegate final : public QStyledItemDelegate {
public:
    BatchLineDelegate(BatchLineView& view, const BatchLineModel& model)
        : QStyledItemDelegate(&view)
        , m_view(view)
        , m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_model.line(index.row()).paint(*painter, option.rect, m_view.trailingEnabled());
    }
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {1, BatchLine::rowHeight()};
    }

private:
    const BatchLineView& m_view;
    const BatchLineModel& m_model;
};

} // namespace

BatchLineView::BatchLineView(QWidget* parent)
    : QListView(parent)
    , m_lines(new BatchLineModel(this)) {
    setItemDelegate(new BatchLineDelegate(*this, *m_lines));
    setModel(m_lines);
    setUpPageList(*this);
    setMouseTracking(true);
    connect(m_lines, &QAbstractItemModel::modelReset, this, &BatchLineView::fitHeight);
    fitHeight();
}

void BatchLineView::setUpPageList(QListView& list) {
    list.setFrameShape(QFrame::NoFrame);
    list.setUniformItemSizes(true);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setFocusPolicy(Qt::NoFocus);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setAutoFillBackground(false);
    list.viewport()->setAutoFillBackground(false);
    list.setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

void BatchLineView::setTrailingEnabled(bool enabled) {
    if (m_trailingEnabled == enabled)
        return;
    m_trailingEnabled = enabled;
    viewport()->update();
}

QRect BatchLineView::trailingRect(int row) const {
    const QRect rect = visualRect(m_lines->index(row));
    return m_lines->line(row).hasTrailing() ? BatchLine::trailingRect(rect) : QRect();
}

void BatchLineView::fitHeight() {
    setFixedHeight(m_lines->rowCount() * BatchLine::rowHeight());
}

void BatchLineView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_trailingEnabled)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && trailingRect(index.row()).contains(event->position().toPoint()))
        Q_EMIT trailingTapped(index.row());
}

bool BatchLineView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Only the trailing button has a tooltip.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && trailingRect(index.row()).contains(help->pos()))
            QToolTip::showText(help->globalPos(), plainTip(m_lines->line(index.row()).trailingLabel),
                               viewport());
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = indexAt(at);
        const bool onButton = m_trailingEnabled && index.isValid() && trailingRect(index.row()).contains(at);
        viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QListView::viewportEvent(event);
}
