#pragma once

#include "services/import/CellValue.h"
#include "services/import/SheetBudget.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <iterator>
#include <utility>

// A row of cells: cell j is column j (column A is 0). It reads like a list of every column up to
// its last stored cell: size() is one past that column, and a column without a stored cell reads
// as none. Only stored cells take memory: a row whose cells stand in columns 0, 1, 2… keeps just
// the cells, any other row also the column of each, so one cell in column SF costs what one in
// column A does. Columns go up to 65,535 (Excel stops at 16,384).
class SheetRow {
public:
    // Every column from 0 to size() - 1, none where no cell is stored.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CellValue;
        using difference_type = qsizetype;
        using pointer = const CellValue*;
        using reference = const CellValue&;

        const_iterator() = default;

        reference operator*() const {
            return m_stored < m_row->storedCount() && m_row->storedColumn(m_stored) == m_column
                       ? m_row->storedCell(m_stored)
                       : none();
        }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            if (m_stored < m_row->storedCount() && m_row->storedColumn(m_stored) == m_column)
                ++m_stored;
            ++m_column;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_column == b.m_column;
        }

    private:
        friend class SheetRow;
        const_iterator(const SheetRow* row, qsizetype column, qsizetype stored)
            : m_row(row)
            , m_column(column)
            , m_stored(stored) {}

        const SheetRow* m_row = nullptr;
        qsizetype m_column = 0;
        qsizetype m_stored = 0;
    };
    using iterator = const_iterator;
    using value_type = CellValue;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = const CellValue&;
    using const_reference = const CellValue&;

    SheetRow() = default;
    // Cells of columns 0, 1, 2… in order, none cells included.
    SheetRow(std::initializer_list<CellValue> cells)
        : m_cells(cells) {}
    SheetRow(QList<CellValue> cells)
        : m_cells(std::move(cells)) {}
    // Cells stored at `columns`, which ascend; the columns are dropped when they are 0, 1, 2….
    [[nodiscard]] static SheetRow fromStored(QList<CellValue> cells, QList<quint16> columns);

    // One past the last stored column; 0 for a row without cells.
    [[nodiscard]] qsizetype size() const {
        return m_columns.isEmpty() ? m_cells.size() : qsizetype(m_columns.constLast()) + 1;
    }
    [[nodiscard]] qsizetype count() const { return size(); }
    [[nodiscard]] qsizetype length() const { return size(); }
    [[nodiscard]] bool isEmpty() const { return m_cells.isEmpty(); }
    [[nodiscard]] bool empty() const { return m_cells.isEmpty(); }

    // The cell of a column; none when no cell is stored there, also outside the row.
    [[nodiscard]] const CellValue& at(qsizetype column) const {
        if (m_columns.isEmpty())
            return column >= 0 && column < m_cells.size() ? m_cells.at(column) : none();
        const qsizetype k = storedIndex(column);
        return k >= 0 ? m_cells.at(k) : none();
    }
    [[nodiscard]] const CellValue& operator[](qsizetype column) const { return at(column); }
    [[nodiscard]] CellValue value(qsizetype column) const { return at(column); }
    [[nodiscard]] const CellValue& first() const { return at(0); }
    [[nodiscard]] const CellValue& last() const { return at(size() - 1); }
    // Columns position to position + length - 1 (to the end when length is negative) as columns 0….
    [[nodiscard]] SheetRow mid(qsizetype position, qsizetype length = -1) const;

    [[nodiscard]] const_iterator begin() const { return {this, 0, 0}; }
    [[nodiscard]] const_iterator end() const { return {this, size(), storedCount()}; }
    [[nodiscard]] const_iterator cbegin() const { return begin(); }
    [[nodiscard]] const_iterator cend() const { return end(); }
    [[nodiscard]] const_iterator constBegin() const { return begin(); }
    [[nodiscard]] const_iterator constEnd() const { return end(); }

    // The stored cells, left to right: readers that skip empty columns walk these.
    [[nodiscard]] qsizetype storedCount() const { return m_cells.size(); }
    [[nodiscard]] qsizetype storedColumn(qsizetype k) const {
        return m_columns.isEmpty() ? k : qsizetype(m_columns.at(k));
    }
    [[nodiscard]] const CellValue& storedCell(qsizetype k) const { return m_cells.at(k); }

    // Stores a cell at column size().
    void append(CellValue cell);
    void push_back(CellValue cell) { append(std::move(cell)); }
    // Stores a cell at a column, replacing what was stored there.
    void set(qsizetype column, CellValue cell);
    // The cell of a column inside the row (0 <= column < size()), stored as none first when absent.
    CellValue& operator[](qsizetype column);
    // Grows with none cells or drops the cells from column `size` on.
    void resize(qsizetype size);
    void reserve(qsizetype cells) { m_cells.reserve(cells); }
    // Gives back the room reserved for cells not stored.
    void squeeze();

    // The same cell in every column.
    friend bool operator==(const SheetRow& a, const SheetRow& b);

    // The none cell that absent columns read as.
    [[nodiscard]] static const CellValue& none() {
        static const CellValue cell;
        return cell;
    }

private:
    // The index of the stored cell of a column, or -1.
    [[nodiscard]] qsizetype storedIndex(qsizetype column) const;
    void dropColumnsWhenDense();

    QList<CellValue> m_cells;
    // The column of each stored cell, ascending; empty when the cells fill columns 0, 1, 2….
    QList<quint16> m_columns;
};

Q_DECLARE_TYPEINFO(SheetRow, Q_RELOCATABLE_TYPE);

// One sheet of a read file. Element i of `rows` is sheet row i + 1; a sheet row without stored cells
// is an empty row. The lists are implicitly shared, so handing a table to a background worker or a
// planning run copies no cells; a table is built once by a reader and only read afterwards.
struct SheetTable {
    QString name;
    QList<SheetRow> rows;

    // True when a cell is neither none nor a text that is empty after trimming; numbers (0 too),
    // flags (false too) and dates count as data.
    [[nodiscard]] static bool rowHasData(const SheetRow& cells);
    // The rows that have data, each long text looked at once however many rows share it
    // (BlankTextCheck); given a budget, every row, cell and character looked at takes steps from it.
    [[nodiscard]] static int dataRowCount(const QList<SheetRow>& rows, SheetBudget* budget = nullptr);

    friend bool operator==(const SheetTable&, const SheetTable&) = default;
};

// Tells blank texts and rows with data over many rows of one table. A text is blank only when every
// character is, so a text that begins with blanks is read up to its first other character; a long
// one that many cells share (a workbook's shared string, handed to each cell as the same string) is
// read once and its answer kept, so no other cell or row reads it again. Use it only while the rows
// stay as they are.
class BlankTextCheck {
public:
    // Empty after trimming.
    [[nodiscard]] bool isBlank(const QString& text);
    // Neither none nor a blank text.
    [[nodiscard]] bool isData(const CellValue& cell);
    // SheetTable::rowHasData.
    [[nodiscard]] bool rowHasData(const SheetRow& cells);
    // The characters read so far in texts that begin with a blank, and the cells looked at by
    // rowHasData: the work done.
    [[nodiscard]] qint64 charactersRead() const { return m_charactersRead; }
    [[nodiscard]] qint64 cellsLooked() const { return m_cellsLooked; }

private:
    [[nodiscard]] bool readBlank(const QString& text);

    // Whether each long text seen so far is blank, by where its characters are and how many.
    QHash<std::pair<const QChar*, qsizetype>, bool> m_longTexts;
    qint64 m_charactersRead = 0;
    qint64 m_cellsLooked = 0;
};
