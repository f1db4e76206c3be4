/*
 * Builds the list of columns the wizard offers from the header row and from the first value below
 * it in each column, and turns 0-based column indexes into spreadsheet letters.
 */
#include "presentation/screens/import/ColumnChoices.h"

#include "presentation/screens/import/SheetReads.h"
#include "presentation/screens/import/WizardPieces.h"
#include "services/import/ColumnGuesser.h"
#include "services/import/ImportValues.h"

ColumnChoices::ColumnChoices(const SheetTable& sheet, int headerRow,
                             QList<std::optional<CellValue>> firstValues)
    : m_samples(std::move(firstValues)) {
    // The number of columns comes from firstValues alone, so a header cell to the right of the
    // last sampled column is never offered.
    const auto columns = int(m_samples.size());
    for (int i = 0; i < columns; ++i) {
        // A negative headerRow means there is no header row, so each offered column falls back to
        // its "e.g." sample text.
        const QString header = headerRow >= 0 ? SheetReads::cellText(sheet, headerRow, i) : QString();
        const std::optional<CellValue>& sampleValue = m_samples.at(i);
        if (header.isEmpty() && !sampleValue)
            continue;
        if (!header.isEmpty())
            m_items.append({i, letters(i) + QStringLiteral(" · ") + shownText(header)});
        else
            m_items.append({i, QStringLiteral("Column ") + letters(i) + QStringLiteral(" · e.g. ") +
                                   shownText(ImportValues::text(*sampleValue))});
    }
}

std::optional<CellValue> ColumnChoices::sample(int column) const {
    if (column < 0 || column >= m_samples.size())
        return std::nullopt;
    return m_samples.at(column);
}

QString ColumnChoices::letters(int column) {
    QString out;
    // Bijective base 26, traced for column 27: n=28 gives 'B', then n=1 gives 'A', so the result
    // is "AB". Column 25 gives "Z" and column 26 gives "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}
