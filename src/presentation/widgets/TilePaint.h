#pragma once

#include <QColor>
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// How a status pill looks: its text, colours and the text a screen reader says (the text when empty).
struct PillLook {
    QString text{};
    QColor color{};
    QColor background{};
    QString spoken{};

    [[nodiscard]] bool isNull() const { return text.isEmpty(); }
};

// What one MedicineTile shows, as plain values, for lists that paint their rows instead of making a
// widget per row (see TileDelegate).
struct TileLook {
    QString title{};
    QString subtitle{};   // no line when empty
    QString avatarText{}; // initials of the title when empty
    PillLook pill{};      // none when null
    QString meta{};
    QString value{};
    QString caption{};
    QColor avatarColor = QColor::fromRgba(0xFF007056);
    QColor avatarBackground = QColor::fromRgba(0xFFDDF5EE);
    QColor borderColor = QColor::fromRgba(0xFFDCE4EC);

    // The tile's words in reading order, for screen readers.
    [[nodiscard]] QString spoken() const;
};

Q_DECLARE_METATYPE(PillLook)
Q_DECLARE_METATYPE(TileLook)

// The painting of the kit's initials avatar and list tile, shared by the widgets and by the delegates that
// draw the same looks in item views. The pill in a tile is StatusPill's own painting.
namespace TilePaint {

// The tile's height without the gap under it.
inline constexpr int kTileHeight = 94;
// The radius of the tile's corners.
inline constexpr qreal kTileRadius = 18;

void avatar(QPainter& p, const QRectF& r, const QString& text, const QColor& color, const QColor& background);
// The title's lines in a tile drawn in `card`: one, or two where the tile has the height for them; the
// last cut with "…" only where even they are too short.
[[nodiscard]] QStringList titleLines(const QRect& card, const TileLook& look);
// Whether the tile in `card` shows less than its whole title.
[[nodiscard]] bool titleIsCut(const QRect& card, const TileLook& look);
// The whole tile in `card`: border, avatar, texts, pill; with the hover shade when `hovered`.
void tile(QPainter& p, const QRect& card, const TileLook& look, bool hovered);

} // namespace TilePaint
