#pragma once

#include "presentation/widgets/DeskCellRoles.h"
#include "presentation/widgets/DeskColumn.h"
#include "presentation/widgets/DeskSurface.h"

#include <QList>

class DeskRow;
class DeskRowsView;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QScrollBar;
class QSortFilterProxyModel;

// A desktop table on a DeskSurface over a QAbstractItemModel: upper-cased column headings on a pale fill, a
// divider, then one row per model row, painted (no widget per row). The model's columns are the table's
// columns, described by `columns`: heading, share of the width (`flex`), start or end alignment. Neighbours
// are 16 px apart, 40 px when a right-aligned column is followed by a left-aligned one (DeskColumnGeometry).
//
// A cell shows what the model answers for these roles (DeskCellDelegate draws them):
//   Qt::DisplayRole        the text, cut with an ellipsis
//   SubTextRole            a second, smaller muted line under it
//   StrongRole             true: the text in bold ink, else semi-bold muted
//   Qt::ForegroundRole     another colour for the text (QColor or QBrush)
//   ToneRole               a StatusPill::Tone as int: the text drawn as that pill ("Low", "Expired")
//   Qt::TextAlignmentRole  start or end, instead of the column's alignment
//   SortRole               the value a heading click sorts by (paise, a date); else the DisplayRole text
//   Qt::AccessibleTextRole what a screen reader says for the cell (an empty text: nothing), else its text
// A column that needs other drawing (an avatar, a pill in colours of its own) gets a delegate of its own
// (setColumnDelegate); its paint() gets the cell's area in option.rect and the column's alignment in
// option.displayAlignment, and its sizeHint() height counts towards the row's. The row's fill, its line
// and the keyboard's focus mark stay the table's, so every table looks and answers the keys alike.
//
// Form::Scrolling: the rows scroll inside the table, which needs a bounded height; only the rows in view
// are painted, so 100,000 rows cost what one screen does. scrollBar() is the controller (watch it to load
// further pages; rows appended to the model keep the view where it is). Form::ShrinkWrapped: the table is
// as high as its rows (inside a scrolling page). A footer widget, if any, follows the last row inside
// what scrolls, and takes room only while shown (setFooter gives one later).
//
// A click on a row, or Enter or Space on the current row, emits rowActivated with the row of the model
// given (also when sorted). The rows are a Tab stop for the keyboard alone (RowKeys): they come in on a
// row in sight and ring it, and Up, Down, Home, End, Page Up and Page Down move it; a click leaves the
// focus where it was. setSortingEnabled(true) sorts by the clicked heading through a proxy (a second click
// reverses it); the heading shows the order.
//
//     auto* model = new QStandardItemModel(0, 2, this); // or a model of your own over your records
//     for (const Item& item : items) {
//         auto* name = new QStandardItem(item.name);
//         name->setData(item.brand, DeskTable::SubTextRole);
//         name->setData(true, DeskTable::StrongRole);
//         auto* stock = new QStandardItem(QString::number(item.qty));
//         stock->setData(item.qty, DeskTable::SortRole);
//         model->appendRow({name, stock});
//     }
//     auto* table = new DeskTable({{tr("Medicine"), 3}, {tr("Stock"), 1, Qt::AlignRight}}, model);
//     table->setSortingEnabled(true);
//     connect(table, &DeskTable::rowActivated, this, [this](int row) { open(m_items[row].id); });
class DeskTable : public DeskSurface {
    Q_OBJECT
public:
    using Role = DeskCell::Role;
    using enum DeskCell::Role;
    enum class Form { Scrolling, ShrinkWrapped };

    // The table does not own `model` (give it a parent); `footer`, if any, becomes the table's.
    DeskTable(QList<DeskColumn> columns, QAbstractItemModel* model, Form form = Form::Scrolling,
              QWidget* footer = nullptr, QWidget* parent = nullptr);

    [[nodiscard]] QAbstractItemModel* model() const { return m_model; }
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] const QList<DeskColumn>& columns() const { return m_columns; }

    // Cells of `column` drawn by `delegate` (the table takes it over) instead of the standard cell.
    void setColumnDelegate(int column, QAbstractItemDelegate* delegate);
    // The widget after the last row in place of the one before (which stays where it is); null: none.
    void setFooter(QWidget* footer);

    void setSortingEnabled(bool enabled);
    [[nodiscard]] bool isSortingEnabled() const { return m_proxy != nullptr; }
    void sortByColumn(int column, Qt::SortOrder order);
    // The sorted column, or -1 while the rows are in the model's order.
    [[nodiscard]] int sortColumn() const { return m_sortColumn; }
    [[nodiscard]] Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The current (keyboard) row as a model row, or -1.
    [[nodiscard]] int currentRow() const;
    void setCurrentRow(int row);
    // Where model row `row` is drawn, in rowsView()->viewport() coordinates.
    [[nodiscard]] QRect rowRect(int row) const;

    // The scroll bar of the rows (nullptr when shrink-wrapped).
    [[nodiscard]] QScrollBar* scrollBar() const;
    [[nodiscard]] DeskRowsView* rowsView() const { return m_view; }
    [[nodiscard]] DeskRow* headingRow() const { return m_heading; }

Q_SIGNALS:
    // A row was clicked or Enter pressed on it: `row` is the row of model().
    void rowActivated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] int modelRow(int viewRow) const;
    [[nodiscard]] int viewRow(int modelRow) const;
    void headingClicked(int column);

    QList<DeskColumn> m_columns;
    QAbstractItemModel* m_model;
    QSortFilterProxyModel* m_proxy = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    DeskRow* m_heading;
    DeskRowsView* m_view;
};
