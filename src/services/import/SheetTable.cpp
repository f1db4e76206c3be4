/*
 * Keeps a row's cells densely, one per column from 0, or sparsely with an ascending column for
 * each stored cell, and switches between the two forms as cells are set, inserted or cut, so
 * readers always see a plain list of columns. set turns a row sparse at its first gap and dense
 * again once an insert fills the last one; resize, mid and operator[] build on set. The blank
 * checks walk only stored cells, and dataRowCount charges the budget for the cells and characters
 * a shared BlankTextCheck looked at.
 */
#include "services/import/SheetTable.h"

#include "services/import/ImportValues.h"

#include <algorithm>
#include <numeric>

// The budget charges each kept row bytesPerRow, so a larger row would make the memory cap
// undercount.
static_assert(sizeof(SheetRow) <= SheetLimits::bytesPerRow,
              "a kept row takes more than the budget charges it");

qsizetype SheetRow::storedIndex(qsizetype column) const {
    // Only sparse rows reach the search, since a dense row has no columns and answers -1 here;
    // with column at most the last stored one, lower_bound stops inside the list, so the
    // dereference is in range.
    if (column < 0 || m_columns.isEmpty() || column > m_columns.constLast())
        return -1;
    const auto it = std::lower_bound(m_columns.cbegin(), m_columns.cend(), column,
                                     [](quint16 stored, qsizetype wanted) { return stored < wanted; });
    return *it == column ? it - m_columns.cbegin() : -1;
}

void SheetRow::dropColumnsWhenDense() {
    // Ascending columns end at count - 1 only when they are 0, 1, 2….
    if (!m_columns.isEmpty() && m_columns.constLast() == m_columns.size() - 1)
        m_columns = {};
}

SheetRow SheetRow::fromStored(QList<CellValue> cells, QList<quint16> columns) {
    Q_ASSERT(cells.size() == columns.size());
    SheetRow row;
    row.m_cells = std::move(cells);
    row.m_columns = std::move(columns);
    if (row.m_cells.isEmpty())
        row.m_columns = {};
    row.dropColumnsWhenDense();
    return row;
}

void SheetRow::append(CellValue cell) {
    set(size(), std::move(cell));
}

// A dense row takes an in-place write or an append; a column past size() makes it sparse, e.g.
// three dense cells and a set at column 5 give columns {0, 1, 2, 5}.
void SheetRow::set(qsizetype column, CellValue cell) {
    Q_ASSERT(column >= 0 && column <= 0xFFFF);
    const qsizetype end = size();
    if (m_columns.isEmpty()) {
        if (column < end) {
            m_cells[column] = std::move(cell);
            return;
        }
        if (column == end) {
            m_cells.append(std::move(cell));
            return;
        }
        // A gap: from now on every cell keeps its column.
        m_columns.resize(m_cells.size());
        std::iota(m_columns.begin(), m_columns.end(), quint16(0));
    }
    if (column >= end) {
        m_cells.append(std::move(cell));
        m_columns.append(quint16(column));
        return;
    }
    const auto at = std::lower_bound(m_columns.cbegin(), m_columns.cend(), column,
                                     [](quint16 stored, qsizetype wanted) { return stored < wanted; });
    const qsizetype k = at - m_columns.cbegin();
    if (*at == column) {
        m_cells[k] = std::move(cell);
        return;
    }
    // An insert can close the last gap: columns {0, 2} with 1 inserted become {0, 1, 2}, and the
    // row turns dense again.
    m_cells.insert(k, std::move(cell));
    m_columns.insert(k, quint16(column));
    dropColumnsWhenDense();
}

// Only a sparse row can lack the cell, which is then stored as none so the returned reference
// points at real storage.
CellValue& SheetRow::operator[](qsizetype column) {
    Q_ASSERT(column >= 0 && column < size());
    if (m_columns.isEmpty())
        return m_cells[column];
    if (storedIndex(column) < 0)
        set(column, CellValue{});
    // Setting may have found the row dense again.
    return m_columns.isEmpty() ? m_cells[column] : m_cells[storedIndex(column)];
}

void SheetRow::resize(qsizetype newSize) {
    if (newSize <= 0) {
        *this = {};
        return;
    }
    if (m_columns.isEmpty()) {
        m_cells.resize(newSize);
        return;
    }
    // A sparse row keeps the cells below newSize: columns {0, 3, 9} cut to 5 keep {0, 3}, size 4,
    // and the none set at column 4 brings the size to 5.
    const auto cut = std::lower_bound(m_columns.cbegin(), m_columns.cend(), newSize,
                                      [](quint16 stored, qsizetype wanted) { return stored < wanted; });
    const qsizetype kept = cut - m_columns.cbegin();
    m_cells.resize(kept);
    m_columns.resize(kept);
    if (m_cells.isEmpty())
        m_columns = {};
    // Like a list's, the size is the one asked for: a none cell marks the last column.
    if (size() < newSize)
        set(newSize - 1, CellValue{});
    dropColumnsWhenDense();
}

void SheetRow::squeeze() {
    m_cells.squeeze();
    m_columns.squeeze();
}

// Each stored cell in [from, to) is set at its column minus from, so a sparse source gives a
// sparse part: columns {1, 4} with mid(2, 5) give from 2, to 5 and the cell of column 4 at column
// 2.
SheetRow SheetRow::mid(qsizetype position, qsizetype length) const {
    const qsizetype from = std::max<qsizetype>(position, 0);
    const qsizetype to = length < 0 ? size() : std::min(size(), position + length);
    SheetRow part;
    for (qsizetype k = 0; k < storedCount(); ++k) {
        const qsizetype column = storedColumn(k);
        if (column >= from && column < to)
            part.set(column - from, storedCell(k));
    }
    // Like a list's middle, it holds every column of the range, trailing none cells too.
    if (to > from && part.size() < to - from)
        part.resize(to - from);
    return part;
}

// Two dense rows compare their lists directly; otherwise the iterators compare column by column,
// so a stored none equals an absent column.
bool operator==(const SheetRow& a, const SheetRow& b) {
    if (a.size() != b.size())
        return false;
    if (a.m_columns.isEmpty() && b.m_columns.isEmpty())
        return a.m_cells == b.m_cells;
    return std::equal(a.begin(), a.end(), b.begin());
}

bool SheetTable::rowHasData(const SheetRow& cells) {
    for (qsizetype k = 0; k < cells.storedCount(); ++k) {
        const CellValue& cell = cells.storedCell(k);
        if (std::holds_alternative<std::monostate>(cell))
            continue;
        if (const QString* text = std::get_if<QString>(&cell);
            text && std::all_of(text->cbegin(), text->cend(), &ImportValues::isBlank))
            continue;
        return true;
    }
    return false;
}

// Steps are charged as the growth of the running total of work, so rounding happens on that total:
// 10 characters read in each of two rows charge no character step for the first row and one for
// the second.
int SheetTable::dataRowCount(const QList<SheetRow>& rows, SheetBudget* budget) {
    BlankTextCheck check;
    int count = 0;
    qint64 taken = 0;
    for (const SheetRow& cells : rows) {
        count += check.rowHasData(cells) ? 1 : 0;
        if (budget) {
            const qint64 work = check.cellsLooked() + check.charactersRead() / SheetLimits::bytesPerStep;
            budget->takeSteps(1 + work - taken);
            taken = work;
        }
    }
    return count;
}

// Counts the characters up to and including the first non-blank one: "  x" adds 3, an all-blank
// text of five characters adds 5.
bool BlankTextCheck::readBlank(const QString& text) {
    const auto other = std::find_if_not(text.cbegin(), text.cend(), &ImportValues::isBlank);
    m_charactersRead += (other - text.cbegin()) + (other == text.cend() ? 0 : 1);
    return other == text.cend();
}

bool BlankTextCheck::isBlank(const QString& text) {
    // Most texts answer at their first character; short ones are cheaper to read than to look up.
    if (text.isEmpty() || !ImportValues::isBlank(text.front()))
        return text.isEmpty();
    if (text.size() < ImportValues::longText)
        return readBlank(text);
    // The key is the text's data pointer and length, so cells sharing one string's data hit one
    // entry, while a copy with its own data is read again.
    const std::pair<const QChar*, qsizetype> where(text.constData(), text.size());
    const auto known = m_longTexts.constFind(where);
    if (known != m_longTexts.cend())
        return *known;
    return *m_longTexts.insert(where, readBlank(text));
}

bool BlankTextCheck::isData(const CellValue& cell) {
    if (std::holds_alternative<std::monostate>(cell))
        return false;
    const QString* text = std::get_if<QString>(&cell);
    return !text || !isBlank(*text);
}

bool BlankTextCheck::rowHasData(const SheetRow& cells) {
    for (qsizetype k = 0; k < cells.storedCount(); ++k) {
        ++m_cellsLooked;
        if (isData(cells.storedCell(k)))
            return true;
    }
    return false;
}
