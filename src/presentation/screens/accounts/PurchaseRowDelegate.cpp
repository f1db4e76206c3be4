/*
 * Paints each purchase row as a rounded card straight onto the list's painter, reading the
 * PurchaseSummary for a row from the model. Every row has the same height. The card fills the row
 * minus a bottom gap that is left unpainted. The right column holds the total, plus a pill for a
 * cancelled purchase. The left column holds the supplier and the detail line, each elided to fit.
 */
#include "presentation/screens/accounts/PurchaseRowDelegate.h"

#include "core/Inr.h"
#include "presentation/screens/accounts/PurchasesListModel.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>

#include <algorithm>

PurchaseRowDelegate::PurchaseRowDelegate(const PurchasesListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_strong(AppTheme::bodyFont(14.5, 700))
    , m_text(AppTheme::bodyFont(13, 500)) {}

QSize PurchaseRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Fixed height regardless of content; the gap is part of the row and stays unpainted below the
    // card.
    return {option.rect.width(), kCardHeight + kGap};
}

void PurchaseRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // Rows past the model's count are skipped instead of read.
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const PurchaseSummary& purchase = m_model.at(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1px border on whole pixels; the bottom also gives up kGap for
    // the space between cards.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kGap - 0.5);
    p->setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p->setBrush(
        AppTheme::fill(option.state & QStyle::State_MouseOver ? AppTheme::background : QColor(Qt::white)));
    p->drawRoundedRect(card, 16, 16);
    FocusRing::paintOnRow(*p, option, card, 16);

    const QRectF inner = card.adjusted(16, 12, -16, -12);
    const qreal half = inner.height() / 2;
    const QString total = Inr::format(purchase.totalPaise);
    const QString cancelled = QStringLiteral("Cancelled");
    const QSize pill = StatusPill::pillSize(cancelled);
    // The right column fits the total plus 4px, widens to the pill for a cancelled purchase, and
    // is capped at 45% of the inner width. For example, a 500px inner width allows at most 225px.
    // The left column gets the rest minus a 12px gap.
    qreal rightWidth = QFontMetricsF(m_strong).horizontalAdvance(total) + 4;
    if (purchase.cancelled)
        rightWidth = std::max<qreal>(rightWidth, pill.width());
    rightWidth = std::min(rightWidth, inner.width() * 0.45);
    const QRectF right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
    const qreal leftWidth = inner.width() - rightWidth - 12;
    const QFontMetricsF strong(m_strong);
    const QFontMetricsF text(m_text);

    p->setFont(m_strong);
    p->setPen(AppTheme::text(AppTheme::ink));
    p->drawText(QRectF(inner.left(), inner.top(), leftWidth, half), Qt::AlignLeft | Qt::AlignVCenter,
                strong.elidedText(purchase.supplierName, Qt::ElideRight, leftWidth));
    p->setFont(m_text);
    p->setPen(AppTheme::text(AppTheme::muted));
    p->drawText(QRectF(inner.left(), inner.top() + half, leftWidth, half), Qt::AlignLeft | Qt::AlignVCenter,
                text.elidedText(PurchasesListModel::detailLine(purchase), Qt::ElideRight, leftWidth));

    QFont amount = m_strong;
    amount.setStrikeOut(purchase.cancelled);
    p->setFont(amount);
    p->setPen(AppTheme::text(purchase.cancelled ? AppTheme::muted : AppTheme::ink));
    // An active purchase centres its total on the full height; a cancelled one uses the top half
    // and puts the pill, vertically centred, in the bottom half.
    const QRectF top(right.left(), right.top(), right.width(), purchase.cancelled ? half : inner.height());
    p->drawText(top, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, total);
    if (purchase.cancelled) {
        const StatusPill::Colors colours = StatusPill::toneColors(StatusPill::Tone::Problem);
        const QRectF box(right.right() - pill.width(), right.top() + half + (half - pill.height()) / 2,
                         pill.width(), pill.height());
        StatusPill::paintPill(*p, box, cancelled, colours.text, colours.background);
    }
    // Restores the painter state saved above, so the font, pen and render hints set here do not
    // leak into other rows.
    p->restore();
}
