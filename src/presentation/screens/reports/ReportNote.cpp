/*
 * Builds a word-wrapped note label from AppTheme::body, falling back to the muted colour when the
 * given QColor is invalid.
 */
#include "presentation/screens/reports/ReportNote.h"

#include "theme/AppTheme.h"

ReportNote::ReportNote(const QString& text, const QColor& color, QWidget* parent)
    : PlainLabel(text, style(color), parent) {
    setWordWrap(true);
}

TextStyle ReportNote::style(const QColor& color) {
    TextStyle note = AppTheme::body(color.isValid() ? color : AppTheme::muted, 12.5, 500);
    note.height = 1.4;
    return note;
}
