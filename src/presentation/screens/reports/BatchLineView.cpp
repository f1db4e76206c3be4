/*
 * Shows BatchLines through a delegate that paints each row from the model and reports its trailing
 * button to RowButtons as a stop. The view handles mouse release, tooltips and the cursor over the
 * same trailingRect(), and refits its height on every model reset.
 */
#include "presentation/screens/reports/BatchLineView.h"

#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/widgets/PlainTip.h"
#include "presentation/widgets/RowButtons.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

class BatchLineDelegate final : public QStyledItemDelegate, public RowButtons {
public:
    BatchLineDelegate(BatchLineView& view, const BatchLineModel& model)
        : QStyledItemDelegate(&view)
        , m_view(view)
        , m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Painting is left to BatchLine::paint with the view's enabled flag; the focus ring goes
        // around the content rect, which excludes kSpaceBelow.
        m_model.line(index.row()).paint(*painter, option.rect, m_view.trailingEnabled());
        const QRect content = option.rect.adjusted(0, 0, 0, -BatchLine::kSpaceBelow);
        RowKeys::paintRing(*painter, option, QRectF(content), 10);
    }
    [[nodiscard]] QList<Stop> stops(int row, const QRect& rowRect) const override {
        if (row < 0 || row >= m_model.rowCount() || !m_model.line(row).hasTrailing())
            return {};
        // A row has a stop only when its line has a trailing action; the stop sits at the rect
        // paint() uses and follows the view's enabled flag.
        return {{0, BatchLine::trailingRect(rowRect), -1, m_view.trailingEnabled()}};
    }
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every row has the same height, which suits setUniformItemSizes in setUpPageList.
        return {1, BatchLine::rowHeight()};
    }

private:
    const BatchLineView& m_view;
    const BatchLineModel& m_model;
};

} // namespace

BatchLineView::BatchLineView(QWidget* parent)
    : RowListView(parent)
    , m_lines(new BatchLineModel(this)) {
    // The model and the delegate are both children of this view, so the delegate's references to
    // the view and the model stay valid while it exists.
    setItemDelegate(new BatchLineDelegate(*this, *m_lines));
    setModel(m_lines);
    setUpPageList(*this);
    setClicksOpenRows(false);
    connect(this, &RowListView::buttonPressed, this, &BatchLineView::trailingTapped);
    // Mouse tracking lets MouseMove reach viewportEvent with no button held, so the cursor can
    // change over a trailing button.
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
    // The height is rows × rowHeight(); e.g. three 70 px lines make the view 210 px, and an empty
    // model makes it 0.
    setFixedHeight(m_lines->rowCount() * BatchLine::rowHeight());
    bool buttons = false;
    for (int row = 0; row < m_lines->rowCount() && !buttons; ++row)
        buttons = m_lines->line(row).hasTrailing();
    // The view is a Tab stop only when at least one line has a trailing button; the loop stops at
    // the first one.
    setFocusPolicy(buttons ? Qt::TabFocus : Qt::NoFocus);
}

void BatchLineView::mouseReleaseEvent(QMouseEvent* event) {
    RowListView::mouseReleaseEvent(event);
    // The base handler runs first; other buttons, or any press while trailing buttons are
    // disabled, emit nothing.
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
        // The event is consumed here, so the base class never shows a tooltip of its own.
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = indexAt(at);
        const bool onButton = m_trailingEnabled && index.isValid() && trailingRect(index.row()).contains(at);
        viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return RowListView::viewportEvent(event);
}
