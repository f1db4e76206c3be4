/*
 * Sets the muted body style at size 13, word wrap, a 3 px top margin and the object name.
 */
#include "presentation/screens/accounts/InfoLine.h"

#include "theme/AppTheme.h"

InfoLine::InfoLine(const QString& text, QWidget* parent)
    : PlainLabel(text, AppTheme::body(AppTheme::muted, 13), parent) {
    setObjectName(QStringLiteral("infoLine"));
    setWordWrap(true);
    setContentsMargins(0, 3, 0, 0);
}
