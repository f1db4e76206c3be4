/*
 * Builds a fixed 40 px tool button that draws one glyph, coloured by AppTheme::text of m_color or,
 * when that colour is invalid, by the palette's window text. Each palette change redraws the icon,
 * so a theme switch recolours it. Buttons with a closing, going-back or deleting glyph are marked
 * so the program never gives them the focus.
 */
#include "presentation/widgets/IconButton.h"

#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/PlainTip.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QEvent>

IconButton::IconButton(Glyph glyph, const QString& tooltip, std::function<void()> onPressed,
                       const QColor& color, QWidget* parent)
    : QToolButton(parent)
    , m_glyph(glyph)
    , m_color(color) {
    setProperty("kind", QStringLiteral("icon"));
    setToolTip(plainTip(tooltip));
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(24, 24));
    setFixedSize(40, 40);
    setAutoRaise(true);
    // Close, back, remove and delete: only the user's own Tab or click ever puts the focus there.
    if (glyph == Glyph::Close || glyph == Glyph::ArrowBack || glyph == Glyph::ChevronLeft ||
        glyph == Glyph::Delete)
        FocusChoice::avoid(this);
    // An empty function connects nothing; the button still emits clicked for its owner to connect.
    if (onPressed)
        connect(this, &QToolButton::clicked, this, [fn = std::move(onPressed)] { fn(); });
    updateIcon();
}

void IconButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
}

void IconButton::updateIcon() {
    const QColor c = m_color.isValid() ? AppTheme::text(m_color) : palette().color(QPalette::WindowText);
    setIcon(AppIcons::icon(m_glyph, c, 24));
}
