/*
 * Builds a billing section heading from the muted body font at 12 px and weight 700, with 0.6 px
 * absolute letter spacing, upper-casing the text.
 */
#include "presentation/screens/billing/BillingSectionLabel.h"

#include "theme/AppTheme.h"

namespace {

TextStyle labelStyle() {
    TextStyle style = AppTheme::body(AppTheme::muted, 12, 700);
    style.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return style;
}

} // namespace

BillingSectionLabel::BillingSectionLabel(const QString& text, QWidget* parent)
    : PlainLabel(text.toUpper(), labelStyle(), parent) {
    setContentsMargins(2, 18, 2, 8);
}
