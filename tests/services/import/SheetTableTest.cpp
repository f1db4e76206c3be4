/*
 * Tests SheetTable and SheetRow. Copies of a table share their row storage, and a row has data
 * only when some cell is not blank. A sparse row stores only the cells set, yet reads, compares,
 * slices and iterates like the full list of every column up to its last.
 */
#include "services/import/SheetTable.h"

#include "CellPrinters.h"

#include <gtest/gtest.h>

// Copying a table shares its row list rather than duplicating it, and the copy compares equal.
TEST(SheetTableTest, CopiesShareTheirCells) {
    const SheetTable table{QStringLiteral("Stock"), {{textCell("Dolo"), wholeCell(10)}, {}}};
    const SheetTable copy = table;
    EXPECT_TRUE(copy.rows.isSharedWith(table.rows));
    EXPECT_EQ(copy, table);
}

// rowHasData counts any value that is not text as data, even zero or false. Empty cells, empty
// text and text made only of blanks, no-break spaces and tabs do not count, and a sparse row is
// judged by the cells it stores.
TEST(SheetTableTest, RowHasData) {
    SheetRow sparse;
    sparse.set(300, textCell("  "));
    SheetRow sparseWithData = sparse;
    sparseWithData.set(450, wholeCell(0));
    const struct {
        SheetRow row;
        bool hasData;
    } cases[] = {
        {{}, false},
        {{std::monostate{}, textCell(" \u00a0\t")}, false},
        {{std::monostate{}, wholeCell(0)}, true},
        {{false}, true},
        {{realCell(0.0)}, true},
        {{dateCell(2027, 1, 1)}, true},
        {{textCell(""), textCell("x")}, true},
        {sparse, false},
        {sparseWithData, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SheetTable::rowHasData(cases[i].row), cases[i].hasData);
    }
}

// A row with cells far apart keeps only them, and reads like the list of every column it stands for.
TEST(SheetRowTest, SparseCellsReadLikeEveryColumn) {
    // none is the empty cell that every unstored column reads as, including columns before 0 or
    // past the end.
    const CellValue& none = SheetRow::none();
    SheetRow row;
    row.set(499, wholeCell(7));
    row.set(3, textCell("Dolo"));
    // Setting column 499 again replaces its stored cell, so two cells stay stored, listed by
    // column even though they were set out of order.
    row.set(499, wholeCell(8));
    EXPECT_EQ(row.size(), 500);
    EXPECT_EQ(row.storedCount(), 2);
    EXPECT_EQ(row.storedColumn(0), 3);
    EXPECT_EQ(row.storedColumn(1), 499);
    EXPECT_EQ(row.at(3), textCell("Dolo"));
    EXPECT_EQ(row[499], wholeCell(8));
    for (const qsizetype column : {qsizetype(-1), qsizetype(0), qsizetype(4), qsizetype(498), qsizetype(500)})
        EXPECT_EQ(row.value(column), none) << column;

    QList<CellValue> every(500);
    every[3] = textCell("Dolo");
    every[499] = wholeCell(8);
    EXPECT_EQ(row, SheetRow(every));
    EXPECT_EQ(QList<CellValue>(row.begin(), row.end()), every);
    EXPECT_EQ(std::count(row.begin(), row.end(), none), 498);
    // mid copies a span of columns and fills the gaps with empty cells; with one argument it runs
    // to the last column.
    EXPECT_EQ(row.mid(2, 3), (SheetRow{none, textCell("Dolo"), none}));
    EXPECT_EQ(row.mid(498), (SheetRow{none, wholeCell(8)}));

    // Appending goes on after the last column; filling the gaps in any order gives the same row.
    row.append(wholeCell(9));
    EXPECT_EQ(row.size(), 501);
    SheetRow filled;
    // Setting columns from high to low ends in the same row as the dense list built in order.
    for (qsizetype column = 9; column >= 0; --column)
        filled.set(column, wholeCell(column));
    EXPECT_EQ(filled, (SheetRow{wholeCell(0), wholeCell(1), wholeCell(2), wholeCell(3), wholeCell(4),
                                wholeCell(5), wholeCell(6), wholeCell(7), wholeCell(8), wholeCell(9)}));
}

TEST(SheetRowTest, ResizingAndWritingAColumn) {
    const CellValue& none = SheetRow::none();
    SheetRow dense{textCell("a")};
    dense.resize(3);
    EXPECT_EQ(dense, (SheetRow{textCell("a"), none, none}));
    dense[2] = wholeCell(2);
    EXPECT_EQ(dense, (SheetRow{textCell("a"), none, wholeCell(2)}));

    SheetRow sparse;
    sparse.set(10, textCell("x"));
    sparse.set(40, textCell("y"));
    // A list shrunk to 20 still holds 20 columns.
    sparse.resize(20);
    EXPECT_EQ(sparse.size(), 20);
    EXPECT_EQ(sparse.at(10), textCell("x"));
    EXPECT_EQ(sparse.at(40), none);
    // Writing through [] into a gap of a sparse row stores a new cell there.
    sparse[15] = wholeCell(15);
    EXPECT_EQ(sparse.at(15), wholeCell(15));
    sparse.resize(30);
    EXPECT_EQ(sparse.size(), 30);
    // Shrinking to zero leaves a row equal to a default-constructed one.
    sparse.resize(0);
    EXPECT_TRUE(sparse.isEmpty());
    EXPECT_EQ(sparse, SheetRow{});
}
