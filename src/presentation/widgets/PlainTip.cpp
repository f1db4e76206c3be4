#include "presentation/widgets/PlainTip.h"

#include <QTextDocument>

QString plainTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    // Always rich, so the escapes are read back; "pre" keeps runs of blanks and line breaks, and
    // keeps the text on one line as Qt shows a plain tooltip (it wraps a rich one).
    return QStringLiteral("<qt style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}
