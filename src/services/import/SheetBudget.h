#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>
#include <stop_token>

// How much of a file the reader keeps, and how much work it may do for it. A sheet keeps rows 1 to
// 100,000 and columns A to SF (500); cells beyond are dropped. Over all sheets of one file it keeps at
// most `cells` cells and row slots (a row without cells before a later one still takes a slot) and
// `characters` characters of text (cell texts of their own and a workbook's shared strings), so memory
// follows what a file really holds and no file under the size cap can take more than a few hundred
// megabytes. What is read but not kept costs time all the same: blank cells, cells past the columns
// kept, comments, processing instructions and skipped elements all take `steps` of work, so the time a
// read takes is bounded as its memory is.
struct SheetLimits {
    static constexpr qint64 maxRows = 100'000;
    static constexpr qint64 maxColumns = 500;

    qint64 cells = 5'000'000;
    qint64 characters = 64'000'000;
    // Steps of work over the whole file, a step being about what the XML parser takes for a run of
    // text. Everything is counted at about what it costs, kept or not: the caps above bound the memory
    // of what is kept, not the time, since five million cells as Excel writes them take longer to read
    // than any file may. An XML tag takes `stepsPerTag` and each of its attributes `stepsPerAttribute`
    // (the parser makes a name and a value for each), a text run one; every `bytesPerStep` bytes
    // inflated or made into a string take one more; each workbook cell, delimited field or row and
    // directory entry seen one; each cell or row slot kept `stepsPerKeptCell`, a row given its first
    // cell `stepsPerRowStarted` (its lists are made then), a cell's text of its own `stepsPerOwnText`,
    // each shared string read `stepsPerSharedString` and each one made for a cell `stepsPerStringMade`;
    // each part opened `stepsPerPart`. Work that keeps nothing is charged more than it costs, so waste
    // reaches the cap sooner than data does: a cell seen and not kept (blank, empty, past the rows or
    // columns kept) takes `stepsPerDroppedCell` more, and an event other than a tag or a text run (a
    // comment, a processing instruction, a declaration) `stepsPerOtherEvent`. A product list of 100,000
    // rows of 30 columns as Excel writes it takes about 65 million steps, some five seconds on one core:
    // the cap lets it read with a tenth to spare, and no file reads for much longer.
    qint64 steps = 72'000'000;
    static constexpr qint64 stepsPerTag = 2;
    static constexpr qint64 stepsPerAttribute = 2;
    static constexpr qint64 stepsPerOtherEvent = 2;
    static constexpr qint64 bytesPerStep = 16;
    static constexpr qint64 stepsPerKeptCell = 2;
    static constexpr qint64 stepsPerRowStarted = 12;
    static constexpr qint64 stepsPerOwnText = 4;
    static constexpr qint64 stepsPerSharedString = 2;
    static constexpr qint64 stepsPerStringMade = 6;
    static constexpr qint64 stepsPerDroppedCell = 2;
    static constexpr qint64 stepsPerPart = 1024;
    // Work of the XML parser that its events do not show, taken as the bytes are fed to it: each
    // entity or character reference takes `stepsPerReference`, and the n-th attribute of a tag
    // (n from 0) n / `attributesComparedPerStep` more, since the parser compares it with each one
    // before it. Taken in amounts of at most `stepsPerMarkupTake`.
    static constexpr qint64 stepsPerReference = 4;
    static constexpr qint64 attributesComparedPerStep = 8;
    static constexpr qint64 stepsPerMarkupTake = 256;

    // Once a stop is requested the read ends at its next check (SheetBudget::stepsPerCheck) with
    // WorkStopped.
    std::stop_token stop;
    // When set, receives the steps the read took, also when it was refused or stopped: what a test
    // or a benchmark counts instead of timing the read.
    qint64* stepsTaken = nullptr;
};

// Thrown by a read or a planning run whose caller asked it to stop: nothing it made is wanted any more.
class WorkStopped : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "stopped"; }
};

// The caps of SheetLimits counted down while one file is read; passing one refuses the file.
class SheetBudget {
public:
    // Steps between two looks at the stop token: a few hundred microseconds of reading.
    static constexpr qint64 stepsPerCheck = 4096;

    explicit SheetBudget(const SheetLimits& limits = {});
    ~SheetBudget();
    SheetBudget(const SheetBudget&) = delete;
    SheetBudget& operator=(const SheetBudget&) = delete;

    // Both throw ImportFileException with tooLargeSentence() once a cap is passed.
    void takeCells(qint64 count);
    void takeCharacters(qint64 count);
    // Throws ImportFileException with tooLargeSentence() past the steps allowed, and WorkStopped once a
    // stop was requested.
    void takeSteps(qint64 count) {
        m_steps += count;
        if (m_steps >= m_nextCheck)
            check();
    }
    [[nodiscard]] qint64 steps() const { return m_steps; }

    [[nodiscard]] static QString tooLargeSentence();

private:
    void check();

    qint64 m_cells;
    qint64 m_characters;
    qint64 m_maxSteps;
    qint64 m_steps = 0;
    qint64 m_nextCheck = 0;
    std::stop_token m_stop;
    qint64* m_stepsTaken;
};
