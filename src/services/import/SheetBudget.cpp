/*
 * Counts down the cell, character, memory and step allowances of one spreadsheet read, and throws
 * ImportFileException with one fixed sentence when any allowance runs out. check() also ends the
 * work with WorkStopped once the stop token is set. The constructor checks once at the start, and
 * the destructor writes the steps taken to the caller's counter.
 */
#include "services/import/SheetBudget.h"

#include "services/import/ImportFileException.h"

#include <algorithm>

SheetBudget::SheetBudget(const SheetLimits& limits)
    : m_cells(limits.cells)
    , m_characters(limits.characters)
    , m_memory(limits.memory)
    , m_maxSteps(limits.steps)
    , m_stop(limits.stop)
    , m_stepsTaken(limits.stepsTaken) {
    // Zeroed first, so a throw from check() below, which skips the destructor, leaves 0 rather
    // than an old count.
    if (m_stepsTaken)
        *m_stepsTaken = 0;
    check();
}

SheetBudget::~SheetBudget() {
    if (m_stepsTaken)
        *m_stepsTaken = m_steps;
}

void SheetBudget::keep(qint64 count, qint64 bytesEach) {
    takeSteps(SheetLimits::stepsPerKeptCell * count);
    m_cells -= count;
    if (m_cells < 0)
        refuseTooLarge();
    takeMemory(count * bytesEach);
}

void SheetBudget::takeCells(qint64 count) {
    keep(count, SheetLimits::bytesPerCell);
}

void SheetBudget::takeRows(qint64 count) {
    keep(count, SheetLimits::bytesPerRow);
}

void SheetBudget::takeCharacters(qint64 count) {
    m_characters -= count;
    if (m_characters < 0)
        refuseTooLarge();
}

void SheetBudget::takeMemory(qint64 bytes) {
    m_memory -= bytes;
    if (m_memory < 0)
        refuseTooLarge();
}

void SheetBudget::check() {
    if (m_steps > m_maxSteps)
        refuseTooLarge();
    if (m_stop.stop_requested())
        throw WorkStopped();
    // The next look comes no later than the first step past the cap.
    m_nextCheck = std::min(m_steps + stepsPerCheck, m_maxSteps + 1);
}

void SheetBudget::refuseTooLarge() {
    throw ImportFileException(tooLargeSentence());
}

QString SheetBudget::tooLargeSentence() {
    return QStringLiteral("This file is too large to import. Split it into smaller files.");
}
