#include "services/import/SheetBudget.h"

#include "services/import/ImportFileException.h"

void SheetBudget::takeCells(qint64 count) {
    m_cells -= count;
    if (m_cells < 0)
        throw ImportFileException(tooLargeSentence());
}

void SheetBudget::takeCharacters(qint64 count) {
    m_characters -= count;
    if (m_characters < 0)
        throw ImportFileException(tooLargeSentence());
}

QString SheetBudget::tooLargeSentence() {
    return QStringLiteral("This file is too large to import. Split it into smaller files.");
}
