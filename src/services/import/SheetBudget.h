#pragma once

#include "services/import/CellValue.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <stop_token>

// How much of a file the reader keeps, and how much work it may do for it. A sheet keeps rows 1 to
// 100,000 and columns A to SF (500); cells beyond are dropped. Over all sheets of one file it keeps at
// most `cells` cells and row slots (a row without cells before a later one still takes a slot),
// `characters` characters of text as decoded (cell texts of their own and a workbook's shared
// strings) and `memory` bytes for all of them, each text charged the block it takes rather than its
// characters, so memory follows what a file really holds and no file under the size cap takes more
// than the import's 512 MiB. What is read but not kept costs time all the same: blank cells, cells
// past the columns kept, comments, processing instructions and skipped elements all take `steps` of
// work, so the time a read takes is bounded as its memory is. The steps cover every pass over what
// was read: the read itself, the rows with data of each sheet and the guesses made on them.
struct SheetLimits {
    static constexpr qint64 maxRows = 100'000;
    static constexpr qint64 maxColumns = 500;
    // Sheets a workbook may list: a stock list is a few of them, and a workbook of more is refused
    // rather than offered as a choice nobody can make.
    static constexpr qint64 maxSheets = 1'000;

    // Steps of work, a step being about what the parser takes for 16 bytes of XML. Everything is
    // counted at about what it costs, kept or not: each byte read from a workbook's archive (what the
    // inflater consumes, however little it gives), each byte inflated, scanned again by the parser
    // (which scans a piece it could not finish again once it has more), handed to a reader as text or
    // made into a string (`bytesPerStep` of them a step), each XML tag (`stepsPerTag`, at its start and
    // again at its end) and attribute (`stepsPerAttribute`): an element costs the parser about what 64
    // bytes of text do, its name looked up and the reader called at each end, an attribute half that,
    // its name looked up and its value read. Each piece of text the parser hands over takes one, each
    // workbook cell or relationship, delimited field or row seen one (a ZIP entry: XlsxArchive); each cell or
    // row slot kept `stepsPerKeptCell`, a row given its first cell `stepsPerRowStarted` (its lists are
    // made then) and as much again each time the cells come back to it after leaving it, a cell's text
    // of its own `stepsPerOwnText`, each shared string read `stepsPerSharedString` and each one made for a
    // cell `stepsPerStringMade`, each sheet `stepsPerSheet`, each part opened `stepsPerPart`. Work that
    // keeps nothing is charged more than it costs, so waste reaches the cap sooner than data does: a cell
    // seen and not kept takes `stepsPerDroppedCell` more, and an event other than a tag or a text run (a
    // comment, a processing instruction) `stepsPerOtherEvent`.
    static constexpr qint64 bytesPerStep = 16;
    static constexpr qint64 stepsPerTag = 2;
    static constexpr qint64 stepsPerAttribute = 2;
    static constexpr qint64 stepsPerOtherEvent = 2;
    static constexpr qint64 stepsPerKeptCell = 2;
    static constexpr qint64 stepsPerRowStarted = 12;
    static constexpr qint64 stepsPerOwnText = 4;
    static constexpr qint64 stepsPerSharedString = 2;
    static constexpr qint64 stepsPerStringMade = 6;
    static constexpr qint64 stepsPerDroppedCell = 2;
    static constexpr qint64 stepsPerSheet = 16;
    static constexpr qint64 stepsPerPart = 1024;

    // The caps of memory. The characters bound the work of making texts, the memory what is kept: the
    // widest list (100,000 rows of 45 columns) with a text of a dozen characters in every cell fits,
    // and the file, the parser and the guesses take the rest of 512 MiB.
    static constexpr qint64 defaultCells = 5'000'000;
    static constexpr qint64 defaultCharacters = 64'000'000;
    static constexpr qint64 defaultMemory = qint64(440) << 20;

    // What kept values take: a cell in its row's list with its column, a row, and a text's block as the
    // allocator hands it out (Qt's header, the UTF-16 units and a terminator, the allocator's own word,
    // in steps of 16 bytes and at least 32). A text is charged by the units it has room for, so one
    // holding more room than characters costs that room.
    static constexpr qint64 bytesPerCell = qint64(sizeof(CellValue) + sizeof(quint16));
    static constexpr qint64 bytesPerRow = 48;
    static constexpr qint64 textBytes(qint64 units) {
        return units <= 0 ? 0 : std::max<qint64>(32, (16 + 2 * (units + 1) + 8 + 15) / 16 * 16);
    }

    // The costliest cell of a list, as the writer whose cells cost the most writes it: an inline string
    // with a style, as a library that writes no shared strings streams it, with the longest reference a
    // list at the cap has and a text of a dozen characters (<c r="AX100001" s="1" t="inlineStr"><is><t>
    // twelve chars</t></is></c>, 68 bytes; a shared string, a number or a shared formula's result takes
    // fewer, and rich text takes more bytes, so fewer of its cells fit the memory), and its row's tags.
    static constexpr qint64 bytesPerListCell = 68;
    static constexpr qint64 bytesPerListRow = 48;
    // What one such cell costs, in steps: its tags (c, is and t, each opened and closed), its
    // reference, style and type attributes, a text run, its bytes, the cell seen, kept and its text made.
    static constexpr qint64 stepsPerListCell = 6 * stepsPerTag + 3 * stepsPerAttribute + 1 +
                                               bytesPerListCell / bytesPerStep + 1 + stepsPerKeptCell +
                                               stepsPerOwnText;
    // A list at the cap keeps its cells in rows of the fewest cells it holds: 50, for its 100,000 rows.
    static constexpr qint64 fewestListCellsPerRow = 50;
    // The work the largest file within the caps takes, so that every file within them reads whole
    // however wide it is and whatever its writer: the cell cap's worth of cells as above, in its rows,
    // and the character cap's worth of shared strings, read and made (their bytes three times: inflated,
    // handed to the reader as text and made into strings), and the parts of a workbook. What writers put
    // around a list's cells (row tags, empty formatted cells) takes a little more, which the cell cap's row
    // slots and the characters a list does not fill leave room for. A file that needs more than this holds
    // more than the caps let through, and no file takes much longer than the largest that reads.
    static constexpr qint64 stepsFor(qint64 cells, qint64 characters) {
        return cells * stepsPerListCell + cells / fewestListCellsPerRow * stepsPerRowStarted +
               characters * 3 / bytesPerStep + 16 * stepsPerPart;
    }
    // The bytes of the worksheet that holds that many cells as that writer writes them: what a
    // worksheet may inflate to (XlsxLimits), so the largest list within the caps is never refused for
    // the size of its XML.
    static constexpr qint64 listBytesFor(qint64 cells) {
        return cells * bytesPerListCell + cells / fewestListCellsPerRow * bytesPerListRow;
    }

    qint64 cells = defaultCells;
    qint64 characters = defaultCharacters;
    qint64 memory = defaultMemory;
    qint64 steps = stepsFor(defaultCells, defaultCharacters);

    // Once a stop is requested the work ends at its next check (SheetBudget::stepsPerCheck) with
    // WorkStopped.
    std::stop_token stop;
    // When set, receives the steps the work took, also when it was refused or stopped: what a test
    // or a benchmark counts instead of timing it.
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

    // Each throws ImportFileException with tooLargeSentence() once a cap is passed. Cells and rows kept
    // take their room and a step each; a text kept, its characters and the block it holds
    // (SheetLimits::textBytes).
    void takeCells(qint64 count);
    void takeRows(qint64 count);
    void takeCharacters(qint64 count);
    void takeText(const QString& text) {
        takeCharacters(text.size());
        takeMemory(SheetLimits::textBytes(text.capacity()));
    }
    // A text of the workbook's own (a sheet's name, a relationship's target) takes its block and the
    // work of making it, not the characters of cell texts.
    void takeTextMemory(const QString& text) {
        takeMemory(SheetLimits::textBytes(text.capacity()));
        takeSteps(text.size() / SheetLimits::bytesPerStep);
    }
    void takeMemory(qint64 bytes);
    // Throws ImportFileException with tooLargeSentence() past the steps allowed, and WorkStopped once a
    // stop was requested.
    void takeSteps(qint64 count) {
        m_steps += count;
        if (m_steps >= m_nextCheck)
            check();
    }
    [[nodiscard]] qint64 steps() const { return m_steps; }

    [[nodiscard]] static QString tooLargeSentence();
    // Throws ImportFileException with tooLargeSentence(): the file passed a cap, this budget's or
    // another limit of what one file may hold (XlsxLimits).
    [[noreturn]] static void refuseTooLarge();

private:
    void check();
    void keep(qint64 count, qint64 bytesEach);

    qint64 m_cells;
    qint64 m_characters;
    qint64 m_memory;
    qint64 m_maxSteps;
    qint64 m_steps = 0;
    qint64 m_nextCheck = 0;
    std::stop_token m_stop;
    qint64* m_stepsTaken;
};
