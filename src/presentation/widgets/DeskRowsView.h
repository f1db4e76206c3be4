#pragma once

#include "presentation/widgets/DeskColumn.h"
#include "presentation/widgets/DeskColumnGeometry.h"
#include "presentation/widgets/ListFooter.h"
#include "presentation/widgets/RowKeys.h"

#include <QAbstractItemView>
#include <QList>

#include <vector>

// The rows of a DeskTable: a view over the table's model that paints every row itself (no widget per
// row), each cell through the delegate of its column, and only the rows in view. Rows are kPadY + content +
// kPadY + a 1 px line high; the content is as high as the tallest cell, at least DeskRow::kMinContentHeight.
//
// Scrolling form: every row is as high as the first, so a million rows cost nothing until they are seen.
// Shrink-wrapped form: each row is as high as its own cells, the view as high as all of them, no scroll bar.
// The table's footer (any widget) follows the last row, inside what scrolls (ListFooter).
//
// A click on a row (press and release on it) emits rowActivated with the view's row; the keyboard goes
// through the rows as in every list whose rows open (RowKeys): a Tab stop that comes in on a row in
// sight and rings it, Up, Down, Home, End, Page Up and Page Down move it and scroll it into view, Enter
// or Space opens it. The view's accessible name is the current row read out (spokenRow), so a screen
// reader follows the keys.
class DeskRowsView : public QAbstractItemView {
    Q_OBJECT
public:
    DeskRowsView(const QList<DeskColumn>& columns, bool shrinkWrap, QWidget* footer,
                 QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The widget after the last row in place of the one before (which stays where it is); null: none.
    void setFooter(QWidget* footer) { m_footer.set(footer); }
    [[nodiscard]] QWidget* footer() const { return m_footer.widget(); }
    [[nodiscard]] QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    [[nodiscard]] QModelIndex indexAt(const QPoint& point) const override;
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The row at `y` in the viewport, or -1.
    [[nodiscard]] int rowAt(int y) const;
    // Where row `row` lies in the viewport (it may lie outside it).
    [[nodiscard]] QRect rowRect(int row) const;
    // What a screen reader says for a row: each cell's Qt::AccessibleTextRole (nothing when it is an empty
    // text), else its text and second line.
    [[nodiscard]] QString spokenRow(int row) const;
    // The height of all rows, without the footer.
    [[nodiscard]] int rowsHeight() const;
    [[nodiscard]] int contentHeight() const;
    // Measures the rows again (shrink-wrapped form): after a column's delegate changed. Model changes
    // do it by themselves; a resize keeps the measures, as a row's height does not depend on its width.
    void remeasure();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

public Q_SLOTS:
    void reset() override;

Q_SIGNALS:
    void rowActivated(int row);

protected Q_SLOTS:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    [[nodiscard]] QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    [[nodiscard]] int horizontalOffset() const override { return 0; }
    [[nodiscard]] int verticalOffset() const override;
    [[nodiscard]] bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    [[nodiscard]] QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    [[nodiscard]] int count() const;
    [[nodiscard]] int rowTop(int row) const;
    [[nodiscard]] int rowHeight(int row) const;
    [[nodiscard]] int measureRow(int row) const;
    // The same with an option already made (making one per row is a measurable part of a long table).
    [[nodiscard]] int measureRow(int row, QStyleOptionViewItem& option) const;
    [[nodiscard]] int rowsPerPage() const;
    [[nodiscard]] static QRect cellArea(const QRect& row, const QList<DeskColumnGeometry::Span>& spans,
                                        int column);
    void relayout();
    void placeFooter();
    void setHoverRow(int row);
    void updateRow(int row);

    QList<DeskColumn> m_columns;
    bool m_shrinkWrap;
    ListFooter m_footer;
    RowKeys m_keys;
    int m_rowHeight = 0;     // every row, scrolling form (0: not measured yet)
    std::vector<int> m_tops; // shrink-wrapped form: the top of each row, then the end of the last
    bool m_topsStale = true; // shrink-wrapped form: the rows must be measured again
    int m_hoverRow = -1;
    int m_pressedRow = -1;
    bool m_down = false; // the pressed row is under the pointer
};
