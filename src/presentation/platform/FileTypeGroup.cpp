/*
 * Builds the PDF type entry and turns any entry into a Qt name filter.
 */
#include "presentation/platform/FileTypeGroup.h"

FileTypeGroup FileTypeGroup::pdf() {
    return {QStringLiteral("PDF files"),
            {QStringLiteral("application/pdf")},
            {QStringLiteral("com.adobe.pdf")},
            {QStringLiteral("pdf")}};
}

QString FileTypeGroup::nameFilter() const {
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // With no extensions the filter matches every file: label "Any" gives "Any (*)". Extensions
    // pdf and ps give "PDF files (*.pdf *.ps)".
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}
