#include "presentation/widgets/TilePaint.h"

#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

QString TileLook::spoken() const {
    QStringList parts{title};
    for (const QString* s : {&subtitle, pill.spoken.isEmpty() ? &pill.text : &pill.spoken, &meta, &value}) {
        if (!s->isEmpty())
            parts << *s;
    }
    return parts.join(QStringLiteral(", "));
}

namespace TilePaint {

namespace {

void line(QPainter& p, const QFont& font, const QColor& color, const QRect& r, const QString& text,
          Qt::Alignment align = Qt::AlignLeft) {
    const QFontMetrics fm(font);
    p.setFont(font);
    p.setPen(AppTheme::text(color));
    p.drawText(r, int(align | Qt::AlignVCenter | Qt::TextSingleLine),
               fm.elidedText(text, Qt::ElideRight, r.width()));
}

// The text on up to two lines, the first `first` wide and the second `second`: broken between words (or
// inside a word longer than a line), the second line cut with "…" only when even two lines are too short.
QStringList twoLines(const QString& text, const QFont& font, int first, int second) {
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= first)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(first);
    layout.endLayout();
    const int split = line.textLength();
    if (split <= 0 || split >= text.size())
        return {fm.elidedText(text, Qt::ElideRight, first)};
    return {text.left(split).trimmed(), fm.elidedText(text.mid(split).trimmed(), Qt::ElideRight, second)};
}

} // namespace

void avatar(QPainter& p, const QRectF& r, const QString& text, const QColor& color,
            const QColor& background) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::fill(background));
    p.drawRoundedRect(r, r.width() * 0.28, r.width() * 0.28);
    p.setPen(AppTheme::text(color));
    p.setFont(AppTheme::display(color, r.width() * 0.34).font);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
    p.restore();
}

namespace {

// Where a tile's texts go: the value column on the right (invalid when there is none) and the texts'
// column between the avatar and it. A title too long to fit beside the value column takes the tile's
// whole width for its first line, and the column moves down under that line.
struct TextArea {
    QRect valueColumn;
    int left = 0;
    int top = 0;
    int firstLineWidth = 0;
    int width = 0;
    int height = 0;
};

QFont titleFontOfTile() {
    return AppTheme::display(AppTheme::ink, 15, {.weight = 700}).font;
}

TextArea textArea(const QRect& card, const TileLook& look) {
    const QRect inner = card.adjusted(14, 14, -16, -14);
    TextArea area;
    area.left = inner.left() + 44 + 12;
    area.top = inner.top();
    area.height = inner.height();
    area.firstLineWidth = qMax(0, inner.right() - area.left);
    area.width = area.firstLineWidth;
    if (!look.value.isEmpty() || !look.caption.isEmpty()) {
        const QFont valueFont = AppTheme::display(AppTheme::ink, 15).font;
        const QFont captionFont = AppTheme::bodyFont(11, 600);
        // A little slack: eliding compares fractional advances with whole pixels.
        const int width = qMax(QFontMetrics(valueFont).horizontalAdvance(look.value),
                               QFontMetrics(captionFont).horizontalAdvance(look.caption)) +
                          2;
        area.valueColumn = QRect(inner.right() - width + 1, inner.top(), width, inner.height());
        area.width = qMax(0, area.valueColumn.left() - 12 - area.left);
        const QFontMetrics title(titleFontOfTile());
        if (title.horizontalAdvance(look.title) <= area.width)
            area.firstLineWidth = area.width;
        else
            area.valueColumn.setTop(inner.top() + title.height() + 3);
    }
    return area;
}

} // namespace

QStringList titleLines(const QRect& card, const TileLook& look) {
    const TextArea area = textArea(card, look);
    const QFont titleFont = titleFontOfTile();
    const QFontMetrics titleMetrics(titleFont);
    const int titleHeight = titleMetrics.height();
    // A title too long for its line takes a second one where the tile has the height for it (no pill
    // row under it), so a name is cut only where the room truly ends.
    const bool pillRow = !look.pill.isNull() || !look.meta.isEmpty();
    const int subtitleHeight =
        look.subtitle.isEmpty() ? 0 : QFontMetrics(AppTheme::bodyFont(12.5, 600)).height() + 3;
    const bool roomForTwo = !pillRow && 2 * titleHeight + 3 + subtitleHeight <= area.height;
    if (roomForTwo)
        return twoLines(look.title, titleFont, area.firstLineWidth, area.width);
    return {titleMetrics.elidedText(look.title, Qt::ElideRight, area.firstLineWidth)};
}

bool titleIsCut(const QRect& card, const TileLook& look) {
    return titleLines(card, look).join(QLatin1Char(' ')).simplified() != look.title.simplified();
}

void tile(QPainter& p, const QRect& card, const TileLook& look, bool hovered) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF edge = QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppTheme::fill(look.borderColor), 1));
    p.setBrush(AppTheme::fill(Qt::white));
    p.drawRoundedRect(edge, kTileRadius, kTileRadius);
    if (hovered) {
        QColor overlay = AppTheme::text(AppTheme::ink);
        overlay.setAlphaF(0.035f);
        p.setPen(Qt::NoPen);
        p.setBrush(overlay);
        p.drawRoundedRect(edge, kTileRadius, kTileRadius);
    }
    const QRect inner = card.adjusted(14, 14, -16, -14);
    avatar(p, QRectF(inner.left(), inner.top(), 44, 44),
           look.avatarText.isEmpty() ? initialsOf(look.title) : look.avatarText, look.avatarColor,
           look.avatarBackground);

    const TextArea area = textArea(card, look);
    if (area.valueColumn.isValid()) {
        const QFont valueFont = AppTheme::display(AppTheme::ink, 15).font;
        const QFont captionFont = AppTheme::bodyFont(11, 600);
        const QRect& column = area.valueColumn;
        int y = column.top();
        if (!look.value.isEmpty()) {
            const int h = QFontMetrics(valueFont).height();
            line(p, valueFont, AppTheme::ink, QRect(column.left(), y, column.width(), h), look.value,
                 Qt::AlignRight);
            y += h + 2;
        }
        if (!look.caption.isEmpty())
            line(p, captionFont, AppTheme::muted,
                 QRect(column.left(), y, column.width(), QFontMetrics(captionFont).height()), look.caption,
                 Qt::AlignRight);
    }

    const int left = area.left;
    const int width = area.width;
    const QFont titleFont = titleFontOfTile();
    const QFont subtitleFont = AppTheme::bodyFont(12.5, 600);
    const QFont metaFont = AppTheme::bodyFont(12, 600);
    int y = area.top;
    const int titleHeight = QFontMetrics(titleFont).height();
    int lineWidth = area.firstLineWidth;
    for (const QString& text : titleLines(card, look)) {
        line(p, titleFont, AppTheme::ink, QRect(left, y, lineWidth, titleHeight), text);
        y += titleHeight;
        lineWidth = width;
    }
    y += 3;
    const bool pillRow = !look.pill.isNull() || !look.meta.isEmpty();
    if (!look.subtitle.isEmpty()) {
        const int h = QFontMetrics(subtitleFont).height();
        // A narrow tile without a pill row has the height for a second subtitle line ("27 Tablets ·"
        // over "Batch DL123") rather than cutting what tells batches apart.
        const bool roomForTwo = !pillRow && y + 2 * h <= area.top + area.height;
        const QStringList lines =
            roomForTwo ? twoLines(look.subtitle, subtitleFont, width, width) : QStringList{look.subtitle};
        for (const QString& text : lines) {
            line(p, subtitleFont, AppTheme::muted, QRect(left, y, width, h), text);
            y += h;
        }
        y += 3;
    }
    if (pillRow) {
        y += 4;
        int x = left;
        const QSize pillBox = look.pill.isNull() ? QSize(0, QFontMetrics(metaFont).height())
                                                 : StatusPill::pillSize(look.pill.text);
        if (!look.pill.isNull()) {
            StatusPill::paintPill(p, QRectF(x, y, pillBox.width(), pillBox.height()), look.pill.text,
                                  look.pill.color, look.pill.background);
            x += pillBox.width() + 8;
        }
        if (!look.meta.isEmpty())
            line(p, metaFont, AppTheme::muted, QRect(x, y, qMax(0, left + width - x), pillBox.height()),
                 look.meta);
    }
    p.restore();
}

} // namespace TilePaint
