/*
 * Paints party tiles from a PartyListModel's roles, one fixed-height card per row. paint draws the
 * rounded card first, then the balance in words at the right. It measures the width of that text
 * so the name and the type line can be elided in the space left of it. Both text lines are always
 * drawn, so an empty type line still takes its place in the centred block.
 */
#include "presentation/screens/accounts/PartyTileDelegate.h"

#include "domain/BalanceText.h"
#include "presentation/screens/accounts/BalanceLabel.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>

PartyTileDelegate::PartyTileDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_name(AppTheme::bodyFont(15, 700))
    , m_detail(AppTheme::bodyFont(13, 500))
    , m_balance(AppTheme::bodyFont(13, 800)) {}

QSize PartyTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The index is ignored because every tile has the same height: a 68 px card plus the 10 px gap
    // under it.
    return {option.rect.width(), kTileHeight + kGap};
}

void PartyTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    // The half-pixel inset keeps the 1 px border on pixel centres; the bottom loses kGap, so the
    // gap from sizeHint stays empty.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -(kGap + 0.5));
    QPainterPath shape;
    shape.addRoundedRect(card, 14, 14);
    // Keyboard focus counts as hover, so the row the keyboard stands on is filled too.
    const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    p->fillPath(shape, hovered ? AppTheme::soft : QColor(Qt::white));
    p->setPen(QPen(AppTheme::line, 1));
    p->drawPath(shape);

    const QRectF r = card.adjusted(16, 0, -16, 0);
    const qint64 balance = index.data(PartyListModel::BalanceRole).toLongLong();
    const QString words = BalanceText::of(balance);
    const qreal wordsWidth = QFontMetricsF(m_balance).horizontalAdvance(words);
    p->setFont(m_balance);
    p->setPen(BalanceLabel::colorOf(balance));
    p->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, words);

    const QRectF texts = r.adjusted(0, 0, -(wordsWidth + 12), 0);
    const QFontMetricsF nameMetrics(m_name);
    const QFontMetricsF detailMetrics(m_detail);
    // The name and the type line are 3 px apart, and the block is centred vertically in the card.
    const qreal block = nameMetrics.height() + 3 + detailMetrics.height();
    const qreal top = texts.top() + (texts.height() - block) / 2;
    p->setFont(m_name);
    p->setPen(AppTheme::ink);
    p->drawText(
        QRectF(texts.left(), top, texts.width(), nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, texts.width()));
    p->setFont(m_detail);
    p->setPen(AppTheme::muted);
    p->drawText(QRectF(texts.left(), top + nameMetrics.height() + 3, texts.width(), detailMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                detailMetrics.elidedText(index.data(PartyListModel::TypeLineRole).toString(), Qt::ElideRight,
                                         texts.width()));
    // Pairs with the save at the top, so the font, pen and hints set here don't leak to the view's
    // next item.
    p->restore();
}
