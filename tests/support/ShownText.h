#pragma once

#include <QString>
#include <QTextDocument>

namespace testsupport {

// The characters Qt shows for a tooltip (or an item's tooltip, or a label in its automatic format):
// it reads the text as HTML when it guesses it is rich text, as it is otherwise.
inline QString shownText(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

} // namespace testsupport
