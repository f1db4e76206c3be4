/*
 * Applies the GSTIN rule: `upperCaseInput` capitalises the text, and `gstinInput` installs it with
 * a 15-character ASCII letter-or-digit filter.
 */
#include "presentation/screens/billing/UpperCaseInput.h"

#include "presentation/widgets/InputFilter.h"

#include <QLineEdit>

void upperCaseInput(QString& text, int& cursor) {
    Q_UNUSED(cursor);
    text = text.toUpper();
}

InputFilter* gstinInput(QLineEdit* edit) {
    edit->setInputMethodHints(Qt::ImhUppercaseOnly);
    return InputFilter::install(
        edit, [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }, 15, upperCaseInput);
}
