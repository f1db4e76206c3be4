/*
 * Splits a name on runs of whitespace and builds its initials from the first one or two words.
 */
#include "presentation/widgets/InitialsOf.h"

#include <QRegularExpression>
#include <QStringList>

QString initialsOf(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts.first().left(2).toUpper();
    // Words after the second are ignored: "dolo 650 mg" gives "D6".
    return (parts.at(0).left(1) + parts.at(1).left(1)).toUpper();
}
