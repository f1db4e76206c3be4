/*
 * Shows text only as plain text, in the colour of a TextStyle mapped to the current theme, and can
 * keep it on one line cut with an ellipsis. setStyle remembers the style's colour, and changeEvent
 * applies its themed form again after each palette change. In elided mode the size hints and
 * paintEvent replace QLabel's own sizing and drawing. paintEvent and resizeEvent keep the tooltip
 * holding the full text only while it is cut.
 */
#include "presentation/widgets/PlainLabel.h"

#include "presentation/widgets/PlainTip.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QPainter>

PlainLabel::PlainLabel(const QString& text, const TextStyle& style, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    // An invalid colour leaves the style unapplied, so the label keeps the palette it inherits.
    if (style.color.isValid())
        setStyle(style);
}

void PlainLabel::setStyle(const TextStyle& style) {
    m_colour = style.color;
    style.withColor(AppTheme::text(m_colour)).applyTo(this);
    updateGeometry();
}

void PlainLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showColour();
}

void PlainLabel::showColour() {
    if (!m_colour.isValid())
        return;
    const QColor shown = AppTheme::text(m_colour);
    // setPalette raises a PaletteChange of its own, so this early return is what stops changeEvent
    // from calling back here without end.
    if (palette().color(QPalette::WindowText) == shown)
        return;
    QPalette p = palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, shown);
    setPalette(p);
}

void PlainLabel::setElided(bool elided) {
    m_elided = elided;
    if (elided)
        setWordWrap(false);
    // Ignored lets a layout make the label narrower than its text, which paintEvent then cuts.
    setSizePolicy(elided ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
    updateGeometry();
    update();
}

QSize PlainLabel::minimumSizeHint() const {
    if (!m_elided)
        return QLabel::minimumSizeHint();
    const QFontMetrics fm(font());
    // Room for the ellipsis alone plus a small margin, so an elided label can shrink to just "…".
    return {fm.horizontalAdvance(QStringLiteral("…")) + 4, fm.height()};
}

QSize PlainLabel::sizeHint() const {
    if (!m_elided)
        return QLabel::sizeHint();
    const QFontMetrics fm(font());
    // The whole uncut text plus 2, so a layout with room shows it without an ellipsis.
    return {fm.horizontalAdvance(text()) + 2, fm.height()};
}

void PlainLabel::paintEvent(QPaintEvent* event) {
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect r = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    p.drawText(r, static_cast<int>(alignment() | Qt::TextSingleLine), shown);
    // The text may have changed since the last resize (setText is no virtual): the tooltip follows
    // what is drawn.
    updateTooltip();
}

void PlainLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (m_elided)
        updateTooltip();
}

void PlainLabel::updateTooltip() {
    // Cut exactly when the full text is wider than the contents rect, the width paintEvent elides
    // to; plainTip keeps markup-like text shown as written.
    const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
    const QString tip = cut ? plainTip(text()) : QString();
    // paintEvent calls here on every paint, so the tooltip is set only when it differs.
    if (toolTip() != tip)
        setToolTip(tip);
}
