#pragma once

#include <QString>
#include <QtGlobal>

// How much of a file the reader keeps. A sheet keeps rows 1 to 100,000 and columns A to SF (500);
// cells beyond are dropped. Over all sheets of one file it keeps at most `cells` cells and row
// slots (a row without cells before a later one still takes a slot) and `characters` characters
// of text (cell texts of their own and a workbook's shared strings), so memory follows what a file
// really holds and no file under the size cap can take more than a few hundred megabytes.
struct SheetLimits {
    static constexpr qint64 maxRows = 100'000;
    static constexpr qint64 maxColumns = 500;

    qint64 cells = 5'000'000;
    qint64 characters = 64'000'000;
};

// The caps of SheetLimits counted down while one file is read; passing one refuses the file.
class SheetBudget {
public:
    explicit SheetBudget(const SheetLimits& limits = {})
        : m_cells(limits.cells)
        , m_characters(limits.characters) {}

    // Both throw ImportFileException with tooLargeSentence() once a cap is passed.
    void takeCells(qint64 count);
    void takeCharacters(qint64 count);

    [[nodiscard]] static QString tooLargeSentence();

private:
    qint64 m_cells;
    qint64 m_characters;
};
