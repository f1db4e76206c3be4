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

// The characters Qt draws for the text of a button, a menu action, a tab or a label that names a field
// (its buddy): a single "&" marks the next letter as the keyboard shortcut and is not drawn, "&&" draws
// one "&".
inline QString shownOnButton(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            shown += u'&';
            ++i;
        }
    }
    return shown;
}

} // namespace testsupport
