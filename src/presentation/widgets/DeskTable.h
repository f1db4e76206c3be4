#pragma once

#include "presentation/widgets/DeskColumn.h"
#include "presentation/widgets/DeskSurface.h"

#include <QList>

#include <functional>
#include <map>

class DeskRow;
class QScrollBar;
class QVBoxLayout;
class DeskRowsView;

// A desktop table on a DeskSurface: upper-cased column headings on a pale fill, a divider, then rows whose
// cells come from `cells(i)` (one control per column, owned by the row), each row a button that calls
// onTap(i). Columns share the width by `flex`; neighbours are 16 px apart, 40 px when a right-aligned
// column is followed by a left-aligned one.
//
// shrinkWrap: every row is built at once and the table is as high as its rows (inside a scrolling page).
// Otherwise the rows scroll inside the table, built only when they come into view; the table then needs a
// bounded height, and scrollBar() is the controller (watch it to load further pages).
//
//     auto* table = new DeskTable({{tr("Medicine"), 3}, {tr("Stock"), 1, Qt::AlignRight}}, items.size(),
//         [this](int i) { return QList<QWidget*>{new DeskCell(m_items[i].name, true, m_items[i].brand),
//                                                new DeskCell(QString::number(m_items[i].qty))}; },
//         [this](int i) { open(m_items[i].id); });
class DeskTable : public DeskSurface {
    Q_OBJECT
public:
    using CellsBuilder = std::function<QList<QWidget*>(int row)>;
    struct Span {
        int x = 0;
        int width = 0;
    };

    DeskTable(QList<DeskColumn> columns, int rowCount, CellsBuilder cells, std::function<void(int)> onTap,
              bool shrinkWrap = false, QWidget* footer = nullptr, QWidget* parent = nullptr);

    // The caller's rows changed: drop every built row and show `rowCount` rows from `cells` again.
    void setRowCount(int rowCount);
    [[nodiscard]] int rowCount() const { return m_rowCount; }

    // The scroll bar of the rows (nullptr when shrink-wrapped).
    [[nodiscard]] QScrollBar* scrollBar() const;
    // The built row widget for row i, or nullptr when it is not built (out of view).
    [[nodiscard]] DeskRow* rowWidget(int row) const;
    [[nodiscard]] QWidget* headingRow() const;

    // Where each column's area lies within a row's content width (the row minus its padding).
    [[nodiscard]] static QList<Span> columnSpans(const QList<DeskColumn>& columns, int contentWidth);
    // The gap after column i: 40 when it is right-aligned and the next is not, else 16.
    [[nodiscard]] static int gapAfter(const QList<DeskColumn>& columns, int i);

private:
    friend class DeskRowsView;
    DeskRow* buildRow(int row, QWidget* parent);
    void rebuildShrinkWrapped();

    QList<DeskColumn> m_columns;
    int m_rowCount;
    CellsBuilder m_cells;
    std::function<void(int)> m_onTap;
    bool m_shrinkWrap;
    QWidget* m_footer;
    DeskRow* m_heading;
    QWidget* m_rowsHost = nullptr; // shrink-wrapped rows
    QVBoxLayout* m_rowsLayout = nullptr;
    std::map<int, DeskRow*> m_builtRows; // shrink-wrapped rows
    DeskRowsView* m_view = nullptr;
};
