/*
 * Draws the stadium-shaped status pill, as a widget or straight onto any painter. The factories
 * map a Tone to text and tint colours through toneColors and construct a pill. The widget's
 * sizeHint and paintEvent reuse the static pillSize and paintPill. This lets table delegates draw
 * the same pill without creating a widget.
 */
#include "presentation/widgets/StatusPill.h"

#include "theme/AppTheme.h"

#include <QPainter>

StatusPill::StatusPill(const QString& text, const QColor& color, const QColor& background,
                       const QString& semanticsLabel, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_background(background)
    , m_semanticsLabel(semanticsLabel) {
    setFont(pillFont());
    // The spoken name is the semantics label when one is given, otherwise the visible text.
    setAccessibleName(semanticsLabel.isEmpty() ? text : semanticsLabel);
    // A fixed policy holds the pill at its text-based hint, so a layout never stretches the fill.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

StatusPill* StatusPill::inStock(const QString& text, QWidget* parent) {
    return ofTone(Tone::Good, text, {}, parent);
}

StatusPill* StatusPill::danger(const QString& text, const QString& semanticsLabel, QWidget* parent) {
    return ofTone(Tone::Problem, text, semanticsLabel, parent);
}

StatusPill* StatusPill::low(const QString& text, QWidget* parent) {
    // Only the exact text "Low" gets the longer spoken form; any other text stays empty and falls
    // back to being read as shown.
    const QString spoken = text == QLatin1String("Low") ? QStringLiteral("Low stock") : QString();
    return ofTone(Tone::Attention, text, spoken, parent);
}

StatusPill* StatusPill::ofTone(Tone tone, const QString& text, const QString& semanticsLabel,
                               QWidget* parent) {
    const Colors colors = toneColors(tone);
    return new StatusPill(text, colors.text, colors.background, semanticsLabel, parent);
}

StatusPill::Colors StatusPill::toneColors(Tone tone) {
    switch (tone) {
    case Tone::Good:
        return {AppTheme::success, AppTheme::successTint};
    case Tone::Attention:
        return {AppTheme::warning, AppTheme::warningTint};
    // Problem falls out of the switch into the danger colours after it, as does any value outside
    // the enum.
    case Tone::Problem:
        break;
    }
    return {AppTheme::danger, AppTheme::dangerTint};
}

QFont StatusPill::pillFont() {
    return AppTheme::bodyFont(11, 700);
}

QSize StatusPill::pillSize(const QString& text) {
    const QFont font = pillFont();
    const QFontMetrics fm(font);
    // With a pixel size of 11, this gives ceil(12.1) = 13.
    const int textHeight = qCeil(font.pixelSize() * 1.1);
    // There are 8 px of padding on each side; the height is the larger of 13 and the font height
    // minus 2, plus 8, so a 15 px font height gives 21.
    return {fm.horizontalAdvance(text) + 16, qMax(textHeight, fm.height() - 2) + 8};
}

void StatusPill::paintPill(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color,
                           const QColor& background) {
    // Save and restore return the caller's painter, such as a delegate's, to its pen, brush and
    // font.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    // A corner radius of half the height turns both short ends into semicircles.
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.setPen(color);
    painter.setFont(pillFont());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

QSize StatusPill::sizeHint() const {
    return pillSize(m_text);
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPill(p, rect(), m_text, m_color, m_background);
}
