#include "presentation/widgets/DeskColumnGeometry.h"

#include "theme/AppTheme.h"

#include <QFontMetrics>

namespace DeskColumnGeometry {

QFont headingFont() {
    QFont font = AppTheme::bodyFont(12, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

int headingWordWidth(const DeskColumn& column) {
    const QFontMetrics fm(headingFont());
    int widest = 0;
    for (const QString& word : column.label.toUpper().split(u' ', Qt::SkipEmptyParts))
        widest = qMax(widest, fm.horizontalAdvance(word));
    // A little slack: text is laid out with fractional advances.
    return widest > 0 ? widest + 2 : 0;
}

QList<Span> columnSpans(const QList<DeskColumn>& columns, int contentWidth) {
    QList<Span> spans;
    if (columns.isEmpty())
        return spans;
    int gaps = 0;
    for (int i = 0; i + 1 < columns.size(); ++i)
        gaps += gapAfter(columns, i);
    const int available = qMax(0, contentWidth - gaps);

    // Columns whose share by flex is below their heading's longest word get that width; the others
    // share what is left by flex. Only when even that does not fit does every column go by flex alone.
    QList<int> minimum;
    int minimumTotal = 0;
    for (const DeskColumn& c : columns) {
        minimum << headingWordWidth(c);
        minimumTotal += minimum.last();
    }
    QList<bool> pinned(columns.size(), false);
    if (minimumTotal <= available) {
        for (bool changed = true; changed;) {
            changed = false;
            int freeWidth = available;
            int freeFlex = 0;
            for (int i = 0; i < columns.size(); ++i) {
                if (pinned[i])
                    freeWidth -= minimum[i];
                else
                    freeFlex += qMax(1, columns[i].flex);
            }
            for (int i = 0; i < columns.size() && freeFlex > 0; ++i) {
                if (!pinned[i] && freeWidth * qMax(1, columns[i].flex) / freeFlex < minimum[i]) {
                    pinned[i] = true;
                    changed = true;
                }
            }
        }
    }
    int freeWidth = available;
    int totalFlex = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (pinned[i])
            freeWidth -= minimum[i];
        else
            totalFlex += qMax(1, columns[i].flex);
    }
    int x = 0;
    int used = 0;
    int flexSoFar = 0;
    for (int i = 0; i < columns.size(); ++i) {
        int width = minimum[i];
        if (!pinned[i]) {
            flexSoFar += qMax(1, columns[i].flex);
            // Cumulative rounding, so the last flexible column ends exactly where the width does.
            const int end = freeWidth * flexSoFar / totalFlex;
            width = end - used;
            used = end;
        }
        spans.push_back({x, width});
        x += width;
        if (i + 1 < columns.size())
            x += gapAfter(columns, i);
    }
    if (totalFlex == 0)
        spans.last().width += freeWidth; // every column at its minimum: the last takes the rest
    return spans;
}

int gapAfter(const QList<DeskColumn>& columns, int i) {
    if (i < 0 || i + 1 >= columns.size())
        return 0;
    return columns[i].isEnd() && !columns[i + 1].isEnd() ? 40 : 16;
}

} // namespace DeskColumnGeometry
