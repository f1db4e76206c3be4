/*
 * Paints single action tiles and arranges a list of them in wrapping lines. ActionTile draws its
 * own rounded square, icon and elided label, and picks its colours from the pressed, hover and
 * enabled state; a tile built without an action is disabled. ActionTiles reparents the tiles to
 * itself and derives one shared tile width from its own width. It places the tiles left to right
 * in resizeEvent and reports the matching height through heightForWidth, so a layout reserves
 * enough lines.
 */
#include "presentation/screens/billing/ActionTiles.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kGap = 10;
constexpr int kLineGap = 12;
constexpr int kLabelGap = 6;
constexpr int kLabelHeight = 18;
// 56 + 6 + 18 = 80 px for each tile.
constexpr int kTileHeight = ActionTile::kSquare + kLabelGap + kLabelHeight;

} // namespace

ActionTile::ActionTile(Glyph icon, const QString& label, const QString& spokenLabel,
                       std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon) {
    setText(label);
    setAccessibleName(spokenLabel.isEmpty() ? label : spokenLabel);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(AppTheme::bodyFont(12.5, 600));
    // An empty std::function disables the tile, which greys it in paintEvent and blocks clicks.
    setEnabled(static_cast<bool>(onTap));
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QSize ActionTile::sizeHint() const {
    // The preferred width is 16 px wider than the square, giving the label room; the minimum is
    // the square itself.
    return {kSquare + 16, kTileHeight};
}

QSize ActionTile::minimumSizeHint() const {
    return {kSquare, kTileHeight};
}

void ActionTile::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The enabled state changes the painted colours, so the tile repaints.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void ActionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The square is centred horizontally. The half-pixel offset and 1 px shrink put the 1 px
    // border on pixel centres, so antialiasing keeps it sharp.
    const QRectF square((width() - kSquare) / 2.0 + 0.5, 0.5, kSquare - 1, kSquare - 1);
    QColor fill = Qt::white;
    // Pressed takes precedence over hover, and a disabled tile never shows hover.
    if (isDown())
        fill = AppTheme::soft;
    else if (underMouse() && isEnabled())
        fill = AppTheme::background;
    fill = AppTheme::fill(fill);
    p.setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p.setBrush(fill);
    p.drawRoundedRect(square, 16, 16);
    const QColor iconColour = isEnabled() ? AppTheme::text(AppTheme::brand)
                                          : AppTheme::mix(AppTheme::text(AppTheme::muted), fill, 0.35);
    const QPixmap icon = AppIcons::pixmap(m_icon, iconColour, 24, devicePixelRatioF());
    p.drawPixmap(QPointF(square.center().x() - 12, square.center().y() - 12), icon);
    p.setPen(AppTheme::text(isEnabled() ? AppTheme::ink : AppTheme::muted));
    p.setFont(font());
    const QRect labelRect(0, kSquare + kLabelGap, width(), kLabelHeight);
    // The label is elided to the full tile width, not to the narrower square.
    p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
               fontMetrics().elidedText(text(), Qt::ElideRight, width()));
}

ActionTiles::ActionTiles(QList<ActionTile*> tiles, QWidget* parent)
    : QWidget(parent)
    , m_tiles(std::move(tiles)) {
    setObjectName(QStringLiteral("actionTiles"));
    for (ActionTile* tile : m_tiles)
        tile->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ActionTiles::perLine() const {
    // At least four slots, so a short list does not stretch. For example, two tiles in a 400 px
    // row each get (400 - 30) / 4 = 92 px, and the right side stays empty.
    return std::max(4, static_cast<int>(m_tiles.size()));
}

int ActionTiles::tileWidth(int width) const {
    const int k = perLine();
    // Clamped to 0 when the width cannot even hold the gaps.
    return std::max(0, (width - (k - 1) * kGap) / k);
}

int ActionTiles::heightForWidth(int width) const {
    const int w = tileWidth(width);
    // Counts how many tiles fit on a line, the same way resizeEvent wraps. For example, 5 tiles at
    // 400 px: w = 72, fit = 410 / 82 = 5, so 1 line and a height of 80. Each extra line adds 80 +
    // 12.
    const int fit = std::max(1, (width + kGap) / std::max(1, w + kGap));
    const int lines = m_tiles.isEmpty() ? 0 : (static_cast<int>(m_tiles.size()) + fit - 1) / fit;
    return lines == 0 ? 0 : lines * kTileHeight + (lines - 1) * kLineGap;
}

QSize ActionTiles::sizeHint() const {
    // Four tiles at their preferred width plus three gaps: 4 × 72 + 30 = 318. The minimum below is
    // 4 × 56 + 30 = 254.
    return {4 * (ActionTile::kSquare + 16) + 3 * kGap, kTileHeight};
}

QSize ActionTiles::minimumSizeHint() const {
    return {4 * ActionTile::kSquare + 3 * kGap, kTileHeight};
}

void ActionTiles::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = tileWidth(width());
    int x = 0;
    int y = 0;
    for (ActionTile* tile : m_tiles) {
        // A line wraps when the next tile would cross the right edge, but never before a line's
        // first tile, so even a tile that is too wide is placed.
        if (x > 0 && x + w > width()) {
            x = 0;
            y += kTileHeight + kLineGap;
        }
        tile->setGeometry(x, y, w, kTileHeight);
        x += w + kGap;
    }
}
