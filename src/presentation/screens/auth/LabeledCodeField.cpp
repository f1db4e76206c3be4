/*
 * Builds the reset page's code field on LabeledField: an input validator lets the user type at
 * most six digits, a large, widely spaced bold font shows the code, and validateCode is installed
 * as the field's check, so a short code is turned down on submit.
 */
#include "presentation/screens/auth/LabeledCodeField.h"

#include "theme/AppTheme.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

LabeledCodeField::LabeledCodeField(QWidget* parent)
    : LabeledField(QStringLiteral("6-digit code"), QStringLiteral("000000"), Qt::ImhDigitsOnly, 1, true,
                   parent) {
    QLineEdit* line = lineEdit();
    line->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), line));
    setMaxLength(kCodeLength);
    QFont font = AppTheme::bodyFont(18, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    line->setFont(font);
    // The application style sheet sets the size of every field; this field's own rule wins over it.
    line->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    setValidator(&LabeledCodeField::validateCode);
}

// Five digits give back the error text; exactly six give nullopt, which counts as valid. Spaces
// around the text are trimmed before counting.
std::optional<QString> LabeledCodeField::validateCode(const QString& text) {
    if (text.trimmed().size() != kCodeLength)
        return QStringLiteral("Enter the 6-digit code");
    return std::nullopt;
}
