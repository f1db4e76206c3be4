/*
 * Lays out and paints a flat model's rows itself, with no widget per row, and maps between
 * viewport y and row numbers for painting, hit tests, selection and scrolling. Row geometry comes
 * in two forms: the scrolling form keeps one height, m_rowHeight, measured from row 0. The
 * shrink-wrapped form keeps m_tops, a running sum of each row's own measured height.
 * updateGeometries rebuilds whichever measure is missing or stale, then sets the scroll range and
 * places the footer after the last row. relayout marks the measures stale and routes model changes
 * through updateGeometries. Key presses go to RowKeys first. Pointer state (m_hoverRow,
 * m_pressedRow, m_down) decides each row's fill and when rowActivated fires.
 */
#include "presentation/widgets/DeskRowsView.h"

#include "presentation/widgets/DeskCellDelegate.h"
#include "presentation/widgets/DeskCellRoles.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskSurface.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <typeinfo>

namespace {
// The 1 px line at the foot of every row: measureRow counts it in the height, while cellArea and
// the focus ring leave it out.
constexpr int kBottomLine = 1;
// Corner radius of the focus ring on rows that do not reach the surface's rounded lower corners.
constexpr qreal kFocusRadius = 10;
} // namespace

DeskRowsView::DeskRowsView(const QList<DeskColumn>& columns, bool shrinkWrap, QWidget* footer,
                           QWidget* parent)
    : QAbstractItemView(parent)
    , m_columns(columns)
    , m_shrinkWrap(shrinkWrap)
    , m_footer(*this,
               [this] {
                   // Shrink-wrapped, the view is as high as its rows and footer.
                   if (m_shrinkWrap)
                       updateGeometry();
                   // Reruns the scroll range and footer placement so a footer whose height changed
                   // moves and resizes the scrollable content.
                   updateGeometries();
               })
    , m_keys(*this, [this] { executeDelayedItemsLayout(); }) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The shrink-wrapped form never scrolls itself: verticalOffset stays 0 and updateGeometries
    // sets the range to 0.
    setVerticalScrollBarPolicy(shrinkWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // The default delegate; measureRow has a fast path for exactly this type.
    setItemDelegate(new DeskCellDelegate(this));
    viewport()->setAutoFillBackground(false);
    // Needed so mouseMoveEvent arrives without a button held, which drives the hover fill and the
    // hand cursor.
    viewport()->setMouseTracking(true);
    // A fixed vertical policy makes layouts give the view exactly sizeHint's height, which is the
    // rows plus the footer.
    if (shrinkWrap)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_footer.set(footer);
    connect(&m_keys, &RowKeys::activated, this, &DeskRowsView::rowActivated);
}

void DeskRowsView::setModel(QAbstractItemModel* model) {
    // Drops every connection from the old model to this view before the base class wires up the
    // new one, so relayout no longer fires for a model that was replaced.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    // Zeroed so the next updateGeometries measures row 0 of the new model.
    m_rowHeight = 0;
    if (model) {
        // Removals, moves and layout changes can shift any row's position, so each triggers a full
        // relayout; inserts and data changes have their own overrides below.
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DeskRowsView::relayout);
        connect(model, &QAbstractItemModel::rowsMoved, this, &DeskRowsView::relayout);
        connect(model, &QAbstractItemModel::layoutChanged, this, &DeskRowsView::relayout);
    }
    m_keys.modelSet();
    relayout();
}

void DeskRowsView::reset() {
    // Row numbers held for hover, press and scroll position mean nothing after a reset, so they
    // are cleared and the view returns to the top.
    QAbstractItemView::reset();
    m_rowHeight = 0;
    m_hoverRow = -1;
    m_pressedRow = -1;
    verticalScrollBar()->setValue(0);
    relayout();
}

void DeskRowsView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    // Rows added after the ones in view leave the view where it is; only the scroll range grows, and
    // what is in view is not drawn again (a page appended while the user reads the list above it).
    updateGeometries();
    // The check runs after updateGeometries, so rowRect reflects the new rows. Example: 61 px
    // rows, offset 0, 400 px viewport; rows inserted at 10 start at y 610, so nothing is
    // repainted. In shrink-wrapped form the view is as tall as its rows, so it always repaints.
    if (m_shrinkWrap || rowRect(start).top() < viewport()->height())
        viewport()->update();
}

void DeskRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // Of a single selection, Qt moves the current row off rows that go to the row that takes their
    // place, else the row before, as RowKeys wants: nothing to tell it.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // Both could name a row that is about to vanish or be renumbered.
    m_hoverRow = -1;
    m_pressedRow = -1;
}

void DeskRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    if (m_shrinkWrap) {
        relayout(); // a changed cell may change its row's height
        return;
    }
    // Only the changed rows in view are drawn again (no editors to refresh, so no call to the base).
    Q_UNUSED(roles);
    // rowAt(0) is -1 when no row is under the top edge, so 0 is used instead.
    const int first = qMax(topLeft.row(), qMax(0, rowAt(0)));
    // Here -1 means the viewport's bottom lies past the last row, and the loop then runs to
    // count() - 1. Example: 50 px rows, offset 0, 300 px viewport; a change to rows 3..20 repaints
    // only rows 3..5.
    const int last = rowAt(viewport()->height() - 1);
    for (int row = first; row <= qMin(bottomRight.row(), last < 0 ? count() - 1 : last); ++row)
        updateRow(row);
}

QString DeskRowsView::spokenRow(int row) const {
    QStringList parts;
    for (int column = 0; column < m_columns.size(); ++column) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        // A cell that answers for itself is read as that, and not at all when it answers empty (its
        // row's first cell may speak for the whole row).
        const QVariant spoken = index.data(Qt::AccessibleTextRole);
        // An invalid variant means the cell gives no accessible text and falls back to its display
        // text. A valid but empty one silences the cell entirely.
        if (spoken.isValid()) {
            if (!spoken.toString().isEmpty())
                parts << spoken.toString();
            continue;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString sub = index.data(DeskCell::SubTextRole).toString();
        if (!text.isEmpty())
            parts << text;
        if (!sub.isEmpty())
            parts << sub;
    }
    // Example: cells "Rent" with second line "Monthly", then "1200", are read as "Rent, Monthly,
    // 1200".
    return parts.join(QStringLiteral(", "));
}

void DeskRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous); // repaints both rows, scrolls to the current one
    // Cleared when there is no current row, so a screen reader never reads out a stale row.
    setAccessibleName(current.isValid() ? spokenRow(current.row()) : QString());
}

int DeskRowsView::count() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int DeskRowsView::measureRow(int row) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return measureRow(row, option);
}

int DeskRowsView::measureRow(int row, QStyleOptionViewItem& option) const {
    // Starts at the minimum, so a row of short cells is still 36 px of content.
    int content = DeskRow::kMinContentHeight;
    for (int column = 0; column < m_columns.size(); ++column) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        if (!index.isValid())
            continue;
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        // The standard cell (not a subclass, which may draw otherwise) without laying out its texts.
        if (typeid(*delegate) == typeid(DeskCellDelegate)) {
            content = qMax(content, static_cast<const DeskCellDelegate*>(delegate)->heightOf(index));
            continue;
        }
        // Gives sizeHint the same alignment paintEvent gives, so the measure matches the drawing.
        option.displayAlignment = m_columns[column].alignment;
        content = qMax(content, delegate->sizeHint(option, index).height());
    }
    // Example: tallest cell 40 gives 40 + 2 × 12 + 1 = 65; if every cell is under 36, the row is
    // 61.
    return content + 2 * DeskRow::kPadY + kBottomLine;
}

int DeskRowsView::rowTop(int row) const {
    if (m_shrinkWrap)
        return row >= 0 && row < static_cast<int>(m_tops.size()) ? m_tops[static_cast<size_t>(row)] : 0;
    // Example: with 61 px rows, row 3 starts at 183.
    return row * m_rowHeight;
}

int DeskRowsView::rowHeight(int row) const {
    if (m_shrinkWrap)
        return row >= 0 && row + 1 < static_cast<int>(m_tops.size())
                   ? m_tops[static_cast<size_t>(row) + 1] - m_tops[static_cast<size_t>(row)]
                   : 0;
    return m_rowHeight;
}

int DeskRowsView::rowsHeight() const {
    if (m_shrinkWrap)
        return m_tops.empty() ? 0 : m_tops.back();
    return count() * m_rowHeight;
}

int DeskRowsView::contentHeight() const {
    return rowsHeight() + m_footer.height();
}

int DeskRowsView::verticalOffset() const {
    return m_shrinkWrap ? 0 : verticalScrollBar()->value();
}

int DeskRowsView::rowAt(int y) const {
    const int at = y + verticalOffset();
    // Any y above the first row or at or below the end of the last row is no row, so the footer
    // area gives -1.
    if (at < 0 || at >= rowsHeight())
        return -1;
    if (m_shrinkWrap) {
        // With tops {0, 61, 130, 191} and at = 100, upper_bound lands on 130 (index 2), giving row
        // 1.
        const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), at);
        return static_cast<int>(it - m_tops.begin()) - 1;
    }
    // Guards the division while no row has been measured yet.
    return m_rowHeight > 0 ? at / m_rowHeight : -1;
}

QRect DeskRowsView::rowRect(int row) const {
    return {0, rowTop(row) - verticalOffset(), viewport()->width(), rowHeight(row)};
}

QRect DeskRowsView::cellArea(const QRect& row, const QList<DeskColumnGeometry::Span>& spans, int column) {
    if (column < 0 || column >= spans.size())
        return {};
    const auto& span = spans[column];
    // Example: a row at top 0 with height 61 and a span at x 0, width 200, gives the cell (20, 12,
    // 200, 36).
    return {row.left() + DeskRow::kPadX + span.x, row.top() + DeskRow::kPadY, span.width,
            row.height() - 2 * DeskRow::kPadY - kBottomLine};
}

QRect DeskRowsView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex())
        return {};
    // A cell repaints with its row: the row's fill and line lie outside the cell's area.
    return rowRect(index.row());
}

QModelIndex DeskRowsView::indexAt(const QPoint& point) const {
    const int row = rowAt(point.y());
    if (row < 0 || m_columns.isEmpty())
        return {};
    const QList<DeskColumnGeometry::Span> spans =
        DeskColumnGeometry::columnSpans(m_columns, viewport()->width() - 2 * DeskRow::kPadX);
    // The padding and the gap before a column belong to the column on its left.
    int column = 0;
    // Scans from the last column for the first whose start is at or left of x. A point in the left
    // padding matches no span and keeps column 0.
    for (int i = static_cast<int>(spans.size()) - 1; i >= 0; --i) {
        if (point.x() - DeskRow::kPadX >= spans[i].x) {
            column = i;
            break;
        }
    }
    return model()->index(row, column, rootIndex());
}

void DeskRowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid())
        return;
    const QRect row = rowRect(index.row());
    if (m_shrinkWrap) {
        // The table is as high as its rows: the page it sits in scrolls instead.
        RowKeys::showInPage(*this, row);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const int top = rowTop(index.row());
    const int bottom = top + row.height();
    const int height = viewport()->height();
    int value = bar->value();
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = bottom - height;
        break;
    case PositionAtCenter:
        // Example: 400 px viewport, 61 px row at top 610: 610 − (400 − 61) / 2 = 441.
        value = top - (height - row.height()) / 2;
        break;
    case EnsureVisible:
        // Moves only when the row sticks out, and by just enough to align the edge it crosses.
        if (top < value)
            value = top;
        else if (bottom > value + height)
            value = bottom - height;
        break;
    }
    // QScrollBar bounds the value to its range, so a target past either end stops there.
    bar->setValue(value);
}

int DeskRowsView::rowsPerPage() const {
    int height = viewport()->height();
    if (m_shrinkWrap) {
        // Shrink-wrapped, the viewport is as tall as the whole table, so the page is measured by
        // the nearest enclosing scroll area's viewport instead.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                height = qMin(height, area->viewport()->height());
                break;
            }
        }
    }
    const int row = qMax(1, rowHeight(0));
    // One row short of a full page, at least 1. Example: 400 px over 61 px rows gives 6 − 1 = 5.
    // rowHeight(0) is 0 with no rows, hence the qMax(1, ...).
    return qMax(1, height / row - 1);
}

QModelIndex DeskRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = count();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    int next = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        // With no current row, Up and Down both land on row 0 (Down via −1 + 1). Page Down lands
        // one page in.
        next = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        next = row + 1;
        break;
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = rows - 1;
        break;
    case MovePageUp:
        next = row - rowsPerPage();
        break;
    case MovePageDown:
        next = row < 0 ? rowsPerPage() : row + rowsPerPage();
        break;
    case MoveLeft:
    case MoveRight:
        // Left and Right keep the row (or take row 0) so the current cell never drifts sideways
        // into another column.
        next = qMax(0, row);
        break;
    }
    // Example: 10 rows, row 8, Page Down by 5 gives 13, clamped to 9. The column of the current
    // index is kept.
    return model()->index(std::clamp(next, 0, rows - 1), current.isValid() ? current.column() : 0,
                          rootIndex());
}

void DeskRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int rows = count();
    if (rows == 0 || m_columns.isEmpty())
        return;
    const QRect r = rect.normalized();
    int top = rowAt(r.top());
    int bottom = rowAt(r.bottom());
    // A rect end above the rows snaps to row 0, and one below them to the last row.
    if (top < 0)
        top = r.top() < 0 ? 0 : rows - 1;
    if (bottom < 0)
        bottom = r.bottom() < 0 ? 0 : rows - 1;
    if (top > bottom)
        std::swap(top, bottom);
    // Whole rows are selected, from the first column to the last.
    const QItemSelection selection(
        model()->index(top, 0, rootIndex()),
        model()->index(bottom, static_cast<int>(m_columns.size()) - 1, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion DeskRowsView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const QRect top = rowRect(range.top());
        const QRect bottom = rowRect(range.bottom());
        // One rectangle from the first row's top to the last row's bottom, cut to what is on
        // screen.
        region += QRect(top.topLeft(), bottom.bottomRight()).intersected(viewport()->rect());
    }
    return region;
}

void DeskRowsView::relayout() {
    // Only the shrink-wrapped measures go stale; the scrolling form keeps m_rowHeight, which
    // setModel, reset and an empty model clear.
    m_topsStale = true;
    updateGeometries();
    viewport()->update();
}

void DeskRowsView::remeasure() {
    relayout();
}

void DeskRowsView::changeEvent(QEvent* event) {
    QAbstractItemView::changeEvent(event);
    // Font and style changes can change cell heights and the delegate's drawing.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

void DeskRowsView::updateGeometries() {
    const int rows = count();
    if (m_shrinkWrap) {
        // A row's height does not depend on the width, so a resize or a layout pass keeps the measures:
        // measuring a long ledger's every row on each would stall the page.
        if (m_topsStale || m_tops.size() != static_cast<size_t>(rows) + 1) {
            // Starts from {0} and appends each row's end, so entry i is row i's top and the last
            // entry is the total.
            m_tops.assign(1, 0);
            m_tops.reserve(static_cast<size_t>(rows) + 1);
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            for (int row = 0; row < rows; ++row)
                m_tops.push_back(m_tops.back() + measureRow(row, option));
            m_topsStale = false;
            // The size hint follows contentHeight, so the layout must be told.
            updateGeometry();
        }
    } else if (rows == 0) {
        m_rowHeight = 0;
    } else if (m_rowHeight == 0) {
        m_rowHeight = measureRow(0);
    }
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    // Example: content 1000 px in a 400 px viewport gives range 0..600.
    m_footer.keepEnd(rows, [&] { bar->setRange(0, m_shrinkWrap ? 0 : qMax(0, contentHeight() - height)); });
    bar->setPageStep(height);
    // Example: a 61 px row scrolls 30 px per arrow step; the qMax keeps the step at least 1 while
    // no row is measured.
    bar->setSingleStep(qMax(1, rowHeight(0) / 2));
    placeFooter();
    QAbstractItemView::updateGeometries();
}

void DeskRowsView::placeFooter() {
    // The footer's top sits at the end of the last row, in viewport coordinates, so it moves with
    // the scroll.
    m_footer.place(rowsHeight() - verticalOffset());
}

QSize DeskRowsView::sizeHint() const {
    if (!m_shrinkWrap)
        return QAbstractItemView::sizeHint();
    return {200, contentHeight()};
}

QSize DeskRowsView::minimumSizeHint() const {
    if (!m_shrinkWrap)
        return QAbstractItemView::minimumSizeHint();
    // Equal to sizeHint, so a layout never squeezes the shrink-wrapped table below its rows.
    return sizeHint();
}

// No pixels are shifted; the whole viewport repaints. The hover row is recomputed because a still
// pointer now lies over another row.
void DeskRowsView::scrollContentsBy(int, int) {
    placeFooter();
    if (viewport()->underMouse())
        setHoverRow(rowAt(viewport()->mapFromGlobal(QCursor::pos()).y()));
    viewport()->update();
}

void DeskRowsView::updateRow(int row) {
    if (row >= 0)
        viewport()->update(rowRect(row));
}

void DeskRowsView::setHoverRow(int row) {
    if (row == m_hoverRow)
        return;
    updateRow(m_hoverRow);
    m_hoverRow = row;
    updateRow(m_hoverRow);
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DeskRowsView::paintEvent(QPaintEvent* event) {
    const int rows = count();
    if (rows == 0)
        return;
    QPainter p(viewport());
    const QRect dirty = event->rect();
    // Only rows in the dirty rect are painted. When its bottom lies past the rows, last falls back
    // to the final row.
    const int first = qMax(0, rowAt(qMax(0, dirty.top())));
    int last = rowAt(dirty.bottom());
    if (last < 0)
        last = rows - 1;
    const QModelIndex current = currentIndex();
    const int focusedRow = hasFocus() && current.isValid() ? current.row() : -1;
    // The surface the rows sit on rounds its lower corners and paints over what lies outside them: a row
    // that ends among them rings itself with their roundness, or they would cut its ring's corners off.
    int cornersFrom = std::numeric_limits<int>::max();
    // The viewport y where the surface's rounded lower corners begin; without a DeskSurface parent
    // it stays at the maximum int, so no row counts as reaching them.
    if (const auto* surface = qobject_cast<const DeskSurface*>(parentWidget()))
        cornersFrom = viewport()->mapFrom(surface, QPoint(0, surface->height())).y() -
                      static_cast<int>(DeskSurface::kRadius);
    const int width = viewport()->width();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Measured once a paint: the spans measure every heading's words.
    const QList<DeskColumnGeometry::Span> spans =
        DeskColumnGeometry::columnSpans(m_columns, width - 2 * DeskRow::kPadX);
    for (int row = first; row <= last; ++row) {
        const QRect r = rowRect(row);
        if (r.top() > dirty.bottom())
            break;
        // The pressed fill shows only while the pointer is still on the pressed row. Hover and
        // keyboard focus share one lighter fill.
        if (row == m_pressedRow && m_down)
            p.fillRect(r, AppTheme::fill(AppTheme::soft));
        else if (row == m_hoverRow || row == focusedRow)
            p.fillRect(r, AppTheme::fill(AppTheme::background));
        // Drawn on every row, filled or not, at the row's last pixel.
        p.fillRect(QRect(0, r.bottom() + 1 - kBottomLine, width, kBottomLine),
                   AppTheme::fill(AppTheme::soft));
        for (int column = 0; column < m_columns.size(); ++column) {
            const QModelIndex index = model()->index(row, column, rootIndex());
            if (!index.isValid())
                continue;
            option.rect = cellArea(r, spans, column);
            option.displayAlignment = m_columns[column].alignment;
            itemDelegateForIndex(index)->paint(&p, option, index);
        }
        // Drawn last, over the cells. A row whose bottom reaches the corners takes the surface's
        // radius.
        if (row == focusedRow && FocusRing::keyboardInUse())
            FocusRing::paint(p, QRectF(r.adjusted(0, 0, 0, -kBottomLine)),
                             r.bottom() >= cornersFrom ? DeskSurface::kRadius : kFocusRadius);
    }
}

void DeskRowsView::keyPressEvent(QKeyEvent* event) {
    // RowKeys gets the key first; only keys it declines reach the base class's navigation.
    if (!m_keys.keyPress(event))
        QAbstractItemView::keyPressEvent(event);
}

void DeskRowsView::mousePressEvent(QMouseEvent* event) {
    // The base runs first and sets the current row and selection; pressed state covers only the
    // left button.
    QAbstractItemView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedRow = rowAt(event->position().toPoint().y());
    m_down = m_pressedRow >= 0;
    updateRow(m_pressedRow);
}

void DeskRowsView::mouseMoveEvent(QMouseEvent* event) {
    QAbstractItemView::mouseMoveEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    setHoverRow(row);
    // Leaving the pressed row clears its pressed fill and returning restores it; it repaints only
    // when that changes.
    const bool down = m_pressedRow >= 0 && row == m_pressedRow;
    if (down != m_down) {
        m_down = down;
        updateRow(m_pressedRow);
    }
}

void DeskRowsView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint().y());
    // The press state is taken and cleared before the base runs, so activation needs the release
    // to be on the very row pressed.
    const int pressed = std::exchange(m_pressedRow, -1);
    m_down = false;
    QAbstractItemView::mouseReleaseEvent(event);
    updateRow(pressed);
    if (event->button() == Qt::LeftButton && row >= 0 && row == pressed)
        Q_EMIT rowActivated(row); // last: the receiver may close the screen
}

QVariant DeskRowsView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input-method cursor area comes from RowKeys rather than the base view.
    if (query == Qt::ImCursorRectangle)
        return m_keys.keyboardRect();
    return QAbstractItemView::inputMethodQuery(query);
}

void DeskRowsView::focusInEvent(QFocusEvent* event) {
    // RowKeys sees the focus reason before the base handles focus.
    m_keys.focusIn(event->reason());
    QAbstractItemView::focusInEvent(event);
    // The focus fill and ring depend on hasFocus, so every row is repainted.
    viewport()->update();
}

void DeskRowsView::focusOutEvent(QFocusEvent* event) {
    QAbstractItemView::focusOutEvent(event);
    viewport()->update();
}

bool DeskRowsView::viewportEvent(QEvent* event) {
    // The pointer left the viewport, so the hover fill and hand cursor are cleared.
    if (event->type() == QEvent::Leave)
        setHoverRow(-1);
    return QAbstractItemView::viewportEvent(event);
}
