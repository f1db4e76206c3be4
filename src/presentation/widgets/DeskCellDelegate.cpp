/*
 * Draws DeskTable cells from their model roles. toneOf picks between a StatusPill and the one- or
 * two-line text. sizeHint, heightOf and paint branch the same way and must stay in step. paint
 * fits a box of the cell's hinted size inside the given area, so a derived delegate can hand it a
 * narrowed rect.
 */
#include "presentation/widgets/DeskCellDelegate.h"

#include "presentation/widgets/DeskCellRoles.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

#include <QBrush>
#include <QPainter>

#include <optional>

namespace {

constexpr int kLineGap = 2;

// A missing ToneRole, or a number outside Good..Problem, gives no tone, and the cell is then drawn
// as text.
std::optional<StatusPill::Tone> toneOf(const QModelIndex& index) {
    const QVariant tone = index.data(DeskCell::ToneRole);
    if (!tone.isValid())
        return std::nullopt;
    const int value = tone.toInt();
    if (value < static_cast<int>(StatusPill::Tone::Good) ||
        value > static_cast<int>(StatusPill::Tone::Problem))
        return std::nullopt;
    return static_cast<StatusPill::Tone>(value);
}

// The cell's own alignment wins over the column's; only the right or left choice survives.
Qt::Alignment horizontalOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant own = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align = own.isValid() ? Qt::Alignment(own.toInt()) : option.displayAlignment;
    return (align & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
}

// ForegroundRole may hold a brush or a colour; any other type gives an invalid QColor, which paint
// reads as no override.
QColor colorOf(const QVariant& value) {
    if (value.userType() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    return {};
}

} // namespace

DeskCellDelegate::DeskCellDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_strongFont(AppTheme::bodyFont(14, 700))
    , m_plainFont(AppTheme::bodyFont(14, 600))
    , m_subFont(AppTheme::bodyFont(12, 600)) {}

// A tone cell is sized as its pill; otherwise the first line is measured in the bold or plain font
// according to StrongRole.
QSize DeskCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (toneOf(index))
        return StatusPill::pillSize(text);
    const QFontMetrics tm(index.data(DeskCell::StrongRole).toBool() ? m_strongFont : m_plainFont);
    int w = tm.horizontalAdvance(text);
    int h = tm.height();
    const QString sub = index.data(DeskCell::SubTextRole).toString();
    if (!sub.isEmpty()) {
        const QFontMetrics sm(m_subFont);
        w = qMax(w, sm.horizontalAdvance(sub));
        h += kLineGap + sm.height();
    }
    // Two spare pixels, as in DeskCell, absorb fractional advances.
    return {w + 2, h};
}

// Takes the same branches as sizeHint but measures font heights only, skipping the text-width
// measurement.
int DeskCellDelegate::heightOf(const QModelIndex& index) const {
    if (toneOf(index))
        return StatusPill::pillSize(index.data(Qt::DisplayRole).toString()).height();
    const int text =
        QFontMetrics(index.data(DeskCell::StrongRole).toBool() ? m_strongFont : m_plainFont).height();
    if (index.data(DeskCell::SubTextRole).toString().isEmpty())
        return text;
    return text + kLineGap + QFontMetrics(m_subFont).height();
}

void DeskCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QRect area = option.rect;
    // The standard cell's own content box, also when a delegate built on this one measures its cells
    // otherwise (room for an avatar before the text).
    const QSize hint = DeskCellDelegate::sizeHint(option, index);
    const Qt::Alignment align = horizontalOf(option, index);
    // The content box: no wider than the cell, at its start or end, centred in its height.
    const int w = qMin(hint.width(), area.width());
    const int h = qMin(hint.height(), area.height());
    // With a right-aligned cell whose area starts at x 100 and is 200 wide (right edge 299) and a
    // hint 80 wide, the box starts at 299 + 1 - 80 = 220 and ends flush at 299. An area 40 high
    // with a 20 high hint puts the box 10 below the top.
    const QRect box(align & Qt::AlignRight ? area.right() + 1 - w : area.left(),
                    area.top() + (area.height() - h) / 2, w, h);
    const QString text = index.data(Qt::DisplayRole).toString();

    // A tone cell shows only the pill, in the box, with no sub line or foreground override.
    if (const std::optional<StatusPill::Tone> tone = toneOf(index)) {
        const StatusPill::Colors colors = StatusPill::toneColors(*tone);
        StatusPill::paintPill(*painter, box, text, colors.text, colors.background);
        return;
    }
    // Font and pen changes are undone at the end, so the next cell starts from the painter's
    // earlier state.
    painter->save();
    const bool strong = index.data(DeskCell::StrongRole).toBool();
    const QColor foreground = colorOf(index.data(Qt::ForegroundRole));
    const int flags = static_cast<int>(align | Qt::AlignTop | Qt::TextSingleLine);
    const QFont& textFont = strong ? m_strongFont : m_plainFont;
    const QFontMetrics tm(textFont);
    painter->setFont(textFont);
    // A ForegroundRole colour overrides the strong and muted defaults; either way it passes
    // through AppTheme::text.
    painter->setPen(
        AppTheme::text(foreground.isValid() ? foreground : (strong ? AppTheme::ink : AppTheme::muted)));
    const QRect first(box.left(), box.top(), box.width(), tm.height());
    painter->drawText(first, flags, tm.elidedText(text, Qt::ElideRight, box.width()));
    const QString sub = index.data(DeskCell::SubTextRole).toString();
    if (!sub.isEmpty()) {
        const QFontMetrics sm(m_subFont);
        painter->setFont(m_subFont);
        painter->setPen(AppTheme::text(AppTheme::muted));
        // The sub line starts kLineGap below the first, the same gap sizeHint and heightOf add.
        painter->drawText(QRect(box.left(), first.bottom() + 1 + kLineGap, box.width(), sm.height()), flags,
                          sm.elidedText(sub, Qt::ElideRight, box.width()));
    }
    painter->restore();
}
