#include "services/import/XlsxWorksheetReader.h"

#include <QList>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A row being read: its cells and their columns as they came. While the columns only grow the row
// needs no more than appending; a cell to the left of one already there marks it unsorted, and it is
// sorted once, when the reader is done with it. Sorting drops a cell whose place a later one took.
struct RowBuild {
    QList<CellValue> cells;
    QList<quint16> columns;
    bool sorted = true;
    // The reader moved on from it once, and came back to it later.
    bool left = false;
    bool revisited = false;

    // Where the cell now stands among the cells.
    qsizetype set(qint64 column, CellValue cell) {
        if (sorted && !columns.isEmpty() && column <= columns.constLast()) {
            if (column == columns.constLast()) {
                cells.last() = std::move(cell);
                return cells.size() - 1;
            }
            sorted = false;
        }
        cells.append(std::move(cell));
        columns.append(quint16(column));
        return cells.size() - 1;
    }

    // Columns ascending, a later cell of a column replacing an earlier one.
    void sort() {
        if (sorted)
            return;
        std::vector<qsizetype> order(size_t(cells.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return columns.at(a) < columns.at(b); });
        QList<CellValue> sortedCells;
        QList<quint16> sortedColumns;
        sortedCells.reserve(cells.size());
        sortedColumns.reserve(cells.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const qsizetype at = order[k];
            if (k + 1 < order.size() && columns.at(order[k + 1]) == columns.at(at))
                continue;
            sortedCells.append(std::move(cells[at]));
            sortedColumns.append(columns.at(at));
        }
        cells = std::move(sortedCells);
        columns = std::move(sortedColumns);
        sorted = true;
    }

    // As many cells as two rows of every column: some places were given more than once.
    [[nodiscard]] bool holdsRepeats() const { return !sorted && cells.size() >= 2 * SheetLimits::maxColumns; }

    void squeeze() {
        cells.squeeze();
        columns.squeeze();
    }
};

class WorksheetReader final : public XmlEvents {
public:
    WorksheetReader(const XlsxWorkbookData& workbook, const XlsxLimits& limits, SheetBudget& budget)
        : m_workbook(workbook)
        , m_limits(limits)
        , m_budget(budget)
        , m_madeTaken(workbook.sharedStrings.charactersMade())
        , m_madeBytesTaken(workbook.sharedStrings.bytesMade()) {}

    void startElement(std::string_view qualified, const XmlAttributes& attributes) override {
        const std::string_view name = xmlLocalName(qualified);
        if (name == "c") {
            startCell(attributes);
        } else if (name == "v") {
            m_inV = m_cellOpen && m_cellKept;
        } else if (name == "is") {
            m_inIs = m_cellOpen && m_cellKept;
        } else if (name == "t") {
            m_inT = m_inIs;
        } else if (name == "rPh") {
            ++m_phoneticDepth;
        } else if (name == "row") {
            startRow(attributes);
        }
    }

    void endElement(std::string_view qualified, bool selfClosing) override {
        const std::string_view name = xmlLocalName(qualified);
        if (name == "c") {
            endCell(selfClosing);
        } else if (name == "v") {
            m_inV = false;
        } else if (name == "is") {
            m_inIs = false;
            m_inT = false;
        } else if (name == "t") {
            m_inT = false;
        } else if (name == "rPh") {
            m_phoneticDepth = std::max(0, m_phoneticDepth - 1);
        }
    }

    void text(std::string_view piece) override {
        if (m_inV)
            m_valueText.append(piece, m_limits.sharedStringLength);
        else if (m_inT && m_phoneticDepth == 0)
            m_inlineText.append(piece, m_limits.sharedStringLength);
    }

    QList<SheetRow> takeRows() {
        if (m_filledRow >= 0 && !m_rows[size_t(m_filledRow)].left)
            leaveRow(m_rows[size_t(m_filledRow)]);
        QList<SheetRow> rows;
        rows.reserve(qsizetype(m_rows.size()));
        for (RowBuild& row : m_rows) {
            if (row.revisited) {
                m_budget.takeSteps(row.cells.size());
                row.sort();
                row.squeeze();
            }
            rows.append(SheetRow::fromStored(std::move(row.cells), std::move(row.columns)));
        }
        m_rows = {};
        // The list of rows keeps no spare room it was not given: it was made at its size.
        return rows;
    }

private:
    static constexpr qint64 maxRows = SheetLimits::maxRows;
    static constexpr qint64 maxColumns = SheetLimits::maxColumns;
    using CellType = XlsxParts::CellType;

    void startRow(const XmlAttributes& attributes) {
        const std::optional<qint64> r = XlsxParts::integerOf(attributes.value("r"));
        // Clamped so that no row number, however large, wraps round onto a real row.
        const qint64 next = std::clamp<qint64>(r ? std::max<qint64>(*r, 0) - 1 : m_rowIndex + 1, -1, maxRows);
        m_ordered = m_ordered && next > m_rowIndex;
        m_rowIndex = next;
        m_nextColumn = 0;
        // Rows stand in ascending order, so nothing after the first row past the last one kept can be
        // kept either: the rest of the part is left unread. A part whose rows were out of order before
        // is read to its end, so that none of its rows is lost.
        if (m_rowIndex >= maxRows && m_ordered)
            throw XmlEnough{};
    }

    void startCell(const XmlAttributes& attributes) {
        m_budget.takeSteps(1);
        const char* typeAttribute = nullptr;
        const char* styleAttribute = nullptr;
        for (const auto& a : attributes) {
            const std::string_view attributeName = a.name();
            if (attributeName == "r") {
                if (const std::optional<qint64> c = XlsxParts::columnOf(a.value()))
                    m_nextColumn = *c;
            } else if (attributeName == "t") {
                typeAttribute = a.value().data();
            } else if (attributeName == "s") {
                styleAttribute = a.value().data();
            }
        }
        m_column = m_nextColumn;
        m_nextColumn = std::min(m_nextColumn + 1, maxColumns + 1);
        // A cell right of the columns kept is parsed past, its value never gathered.
        m_cellKept = m_column >= 0 && m_column < maxColumns;
        m_type = m_cellKept && typeAttribute ? XlsxParts::typeOf(typeAttribute) : CellType::number;
        m_style = m_cellKept && styleAttribute ? XlsxParts::integerOf(styleAttribute).value_or(-1) : -1;
        // Emptied but not freed: every cell's text is gathered in the same room.
        m_valueText.clear();
        m_inlineText.clear();
        m_cellOpen = true;
    }

    void endCell(bool selfClosing) {
        // A self-closing <c/> holds no value, not even a flag.
        bool stored = false;
        if (m_cellOpen && m_cellKept && !selfClosing && m_rowIndex >= 0 && m_rowIndex < maxRows) {
            CellValue cell =
                XlsxParts::keptValue(m_type, m_style, m_valueText.view(), m_inlineText.view(), m_workbook);
            // A shared string named for the first time was made and told blank or not, and is kept.
            if (const qint64 made = m_workbook.sharedStrings.charactersMade(); made > m_madeTaken) {
                m_budget.takeSteps((made - m_madeTaken) / SheetLimits::bytesPerStep +
                                   SheetLimits::stepsPerStringMade);
                m_madeTaken = made;
            }
            if (const qint64 bytes = m_workbook.sharedStrings.bytesMade(); bytes > m_madeBytesTaken) {
                m_budget.takeMemory(bytes - m_madeBytesTaken);
                m_madeBytesTaken = bytes;
            }
            if (!std::holds_alternative<std::monostate>(cell)) {
                store(std::move(cell));
                stored = true;
            }
        }
        if (m_cellOpen && !stored)
            m_budget.takeSteps(SheetLimits::stepsPerDroppedCell);
        m_cellOpen = false;
        m_inV = m_inIs = m_inT = false;
    }

    void store(CellValue cell) {
        if (qint64(m_rows.size()) <= m_rowIndex) {
            m_budget.takeRows(m_rowIndex + 1 - qint64(m_rows.size()));
            m_rows.resize(size_t(m_rowIndex + 1));
        }
        // A shared string's text is counted once, with the list that holds it; a cell's own text was
        // parsed in its bytes and is counted here as made.
        if (const QString* text = std::get_if<QString>(&cell); text && m_type != CellType::sharedString) {
            m_budget.takeText(*text);
            m_budget.takeSteps(SheetLimits::stepsPerOwnText + text->size() / SheetLimits::bytesPerStep);
        }
        RowBuild& row = m_rows[size_t(m_rowIndex)];
        if (m_filledRow != m_rowIndex) {
            ++m_visit;
            if (m_filledRow >= 0) {
                RowBuild& before = m_rows[size_t(m_filledRow)];
                m_rowCells = before.cells.size();
                if (!before.left)
                    leaveRow(before);
            }
            if (row.cells.isEmpty() && !row.left) {
                m_budget.takeSteps(SheetLimits::stepsPerRowStarted);
                // The next row is given room for as many cells as the last at once.
                row.cells.reserve(m_rowCells);
                row.columns.reserve(m_rowCells);
            } else {
                // Coming back to a row costs what starting it does: its lists are far from the last.
                m_budget.takeSteps(SheetLimits::stepsPerRowStarted);
                row.revisited = true;
            }
            m_filledRow = m_rowIndex;
        }
        // A place given again while the cells stay in one row: the later cell replaces the earlier one
        // there and then, so however often a row names a place it holds one cell for it.
        const auto column = size_t(m_column);
        if (m_placeVisit[column] == m_visit) {
            m_budget.takeSteps(SheetLimits::stepsPerKeptCell);
            row.cells[m_placeAt[column]] = std::move(cell);
            return;
        }
        m_budget.takeCells(1);
        m_placeVisit[column] = m_visit;
        m_placeAt[column] = row.set(m_column, std::move(cell));
        // Places given again after the cells left the row and came back are found only by sorting: the
        // row holds them until then, no more than twice the columns it may have.
        if (row.holdsRepeats()) {
            m_budget.takeSteps(row.cells.size());
            row.sort();
            ++m_visit;
        }
    }

    // A row is done with once the cells move on: it is sorted and gives back its spare room. One the
    // cells come back to grows as it needs and is sorted and squeezed at the end, once.
    void leaveRow(RowBuild& row) {
        if (!row.sorted) {
            m_budget.takeSteps(row.cells.size());
            row.sort();
        }
        row.squeeze();
        row.left = true;
    }

    const XlsxWorkbookData& m_workbook;
    const XlsxLimits& m_limits;
    SheetBudget& m_budget;
    std::vector<RowBuild> m_rows;
    qint64 m_filledRow = -1;
    qsizetype m_rowCells = 0;
    qint64 m_rowIndex = -1;
    bool m_ordered = true;
    qint64 m_nextColumn = 0;
    qint64 m_column = 0;
    CellType m_type = CellType::number;
    qint64 m_style = -1;
    bool m_cellOpen = false;
    bool m_cellKept = false;
    bool m_inV = false;
    bool m_inIs = false;
    bool m_inT = false;
    int m_phoneticDepth = 0;
    XmlText m_valueText;
    XmlText m_inlineText;
    qint64 m_madeTaken;
    qint64 m_madeBytesTaken;
    // Each time the cells come to a row, from another row or from the start, a visit begins; the
    // places filled in the present visit (those whose visit is the present one) and where their cells
    // stand in the row.
    quint32 m_visit = 0;
    std::array<quint32, size_t(maxColumns)> m_placeVisit{};
    std::array<qsizetype, size_t(maxColumns)> m_placeAt{};
};

} // namespace

QList<SheetRow> XlsxWorksheetReader::rows(XlsxPart& part, const XlsxWorkbookData& workbook,
                                          const XlsxLimits& limits, SheetBudget& budget) {
    WorksheetReader reader(workbook, limits, budget);
    part.read(reader);
    return reader.takeRows();
}
