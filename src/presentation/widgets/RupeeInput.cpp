/*
 * Sets the field's input-method hint to formatted numbers and installs the rupee character filter
 * on it.
 */
#include "presentation/widgets/RupeeInput.h"

#include "presentation/widgets/InputFilter.h"

#include <QLineEdit>

InputFilter* rupeeInput(QLineEdit* edit) {
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return InputFilter::install(edit, InputFilter::digitsAnd(QStringLiteral(".,")), -1);
}
