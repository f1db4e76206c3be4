/*
 * A counter card whose colours all come from one accent colour and one tint. They are recomputed
 * on every palette change, so the card follows the theme. The constructor builds an icon-and-label
 * row over the count, then calls applyColours and setCount. setCount and setLoading update the
 * shown number and the accessible name together.
 */
#include "presentation/widgets/AlertCard.h"

#include "presentation/widgets/PlainLabel.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AlertCard::AlertCard(Glyph icon, int count, const QString& label, const QColor& color, const QColor& tint,
                     std::function<void()> onTap, QWidget* parent)
    : CardSurface(std::move(onTap), parent)
    , m_glyph(icon)
    , m_color(color)
    , m_tint(tint)
    , m_label(label)
    , m_icon(new QLabel(this))
    , m_labelText(new PlainLabel(label, {}, this))
    , m_count(new PlainLabel(QString(), {}, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_icon);
    m_labelText->setElided(true);
    row->addWidget(m_labelText, 1);
    layout->addLayout(row);
    layout->addWidget(m_count);
    // applyColours restyles the labels, so it must run after they exist; setCount then fills the
    // count and the accessible name.
    applyColours();
    setCount(count);
}

QColor AlertCard::textColorFor(const QColor& color) {
    if (AppTheme::isDark(nullptr))
        return color;
    // Colours are matched by exact RGBA, so only the theme's own warning and danger colours are
    // replaced; any other colour, even a near shade, passes through unchanged.
    if (color.rgba() == AppTheme::warning.rgba())
        return QColor::fromRgba(0xFF9A5400);
    if (color.rgba() == AppTheme::danger.rgba())
        return QColor::fromRgba(0xFFC0262D);
    return color;
}

void AlertCard::changeEvent(QEvent* event) {
    CardSurface::changeEvent(event);
    // Theme switches arrive as palette changes, and the icon is a pixmap baked in one colour, so
    // everything is rebuilt here.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void AlertCard::applyColours() {
    const QColor text = textColorFor(m_color);
    const QColor surface = AppTheme::fill(Qt::white);
    QColor border = m_color;
    // The border is the accent at 28 % opacity, made opaque by compositing it over the surface
    // with AppTheme::over, as the fill is.
    border.setAlphaF(0.28f);
    setColors(AppTheme::over(m_tint, surface), AppTheme::over(border, surface));
    m_icon->setPixmap(AppIcons::pixmap(m_glyph, text, 16, devicePixelRatioF()));
    m_labelText->setStyle(AppTheme::body(text, 12.5, 700));
    m_count->setStyle(AppTheme::display(text, 25, {.height = 1.1}));
}

void AlertCard::setLoading() {
    m_count->setText(QStringLiteral("–"));
    setAccessibleName(m_label + QStringLiteral(": loading"));
}

void AlertCard::setCount(int count) {
    m_count->setText(QString::number(count));
    setAccessibleName(m_label + QStringLiteral(": ") + QString::number(count));
}
