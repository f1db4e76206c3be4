/*
 * Sets up the shared push button: its text goes through LiteralText::onButton, its "kind" property
 * names its style, and it is enabled only while an action is set. clicked runs whichever action
 * setOnPressed stored last, so the action can be swapped or cleared without reconnecting. The
 * optional icon is rebuilt on each palette or style change.
 */
#include "presentation/widgets/KitButton.h"

#include "presentation/widgets/LiteralText.h"
#include "theme/AppIcons.h"

#include <QEvent>

KitButton::KitButton(const char* kind, const QString& label, std::function<void()> onPressed,
                     std::optional<Glyph> icon, bool expand, QWidget* parent)
    : QPushButton(LiteralText::onButton(label), parent)
    , m_glyph(icon) {
    setProperty("kind", QLatin1String(kind));
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(54);
    setIconSize(QSize(20, 20));
    setExpand(expand);
    setOnPressed(std::move(onPressed));
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
    updateIcon();
}

void KitButton::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    // An empty action disables the button, which is how a busy screen shows that presses do
    // nothing.
    setEnabled(static_cast<bool>(m_onPressed));
}

void KitButton::setLabel(const QString& label) {
    setText(LiteralText::onButton(label));
    setAccessibleName(label);
}

void KitButton::setExpand(bool expand) {
    m_expand = expand;
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

void KitButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateIcon();
}

void KitButton::updateIcon() {
    if (!m_glyph)
        return;
    const bool primary = property("kind").toString() == QLatin1String("primary");
    const QColor normal =
        primary ? QColor(Qt::white) : palette().color(QPalette::Active, QPalette::ButtonText);
    QColor disabled = palette().color(QPalette::Active, QPalette::ButtonText);
    // Every kind uses the button text colour at 38% opacity for its disabled icon.
    disabled.setAlphaF(0.38f);
    QIcon icon;
    // Both 1x and 2x pixmaps are added, so the icon stays sharp on high-density screens.
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(AppIcons::pixmap(*m_glyph, normal, 20, dpr), QIcon::Normal);
        icon.addPixmap(AppIcons::pixmap(*m_glyph, disabled, 20, dpr), QIcon::Disabled);
    }
    setIcon(icon);
}
