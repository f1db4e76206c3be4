/*
 * Lays out and paints each review line as a card, and turns clicks and tooltip requests on it into
 * edit and remove actions. Each card's height comes from the same CardRows that paint walks
 * through, so sizeHint and paint agree on how many text rows a line takes. The button rectangles
 * come from static helpers that painting, hit-testing, tooltips and the keyboard stops all share,
 * so all four place them alike. Lines are read from the model by row each time and nothing about a
 * line is kept in the delegate.
 */
#include "presentation/screens/invoices/LineCardDelegate.h"

#include "presentation/screens/invoices/InvoiceLineTexts.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/widgets/PlainTip.h"
#include "presentation/widgets/RowKeys.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// Heights of the title row and the pill row; every other row is kTextRow high.
constexpr int kTitleRow = 24;
constexpr int kPillRow = 26;

// What a card shows beyond its fixed rows, worked out once per paint or size request.
struct CardRows {
    QString onBill;
    QString perPack;
    QStringList problems;
    QStringList notes;

    // Counts rows the way paint draws them: batch, quantity and price always, onBill and perPack
    // only when not empty, one row per problem, and all notes joined on one row, so a change here
    // needs the same change in paint. With none of the optional rows this is 14·2 + 24 + 26 + 3·19
    // = 135; one problem plus some notes make 5 rows, 173.
    [[nodiscard]] int height() const {
        int rows = 3 + (onBill.isEmpty() ? 0 : 1) + (perPack.isEmpty() ? 0 : 1) + int(problems.size()) +
                   (notes.isEmpty() ? 0 : 1);
        return LineCardDelegate::kPad * 2 + kTitleRow + kPillRow + rows * LineCardDelegate::kTextRow;
    }
};

CardRows rowsOf(const InvoiceDraftLine& line, const QDateTime& now, bool duplicate) {
    return {InvoiceLineTexts::onBill(line), InvoiceLineTexts::perPackLine(line), line.problems(),
            InvoiceLineTexts::notes(line, now, duplicate)};
}

} // namespace

LineCardDelegate::LineCardDelegate(const ReviewLinesModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_title(AppTheme::bodyFont(15, 700))
    , m_detail(AppTheme::bodyFont(13, 500))
    , m_small(AppTheme::bodyFont(12.5, 600)) {}

QRect LineCardDelegate::cardRect(const QRect& itemRect) {
    // Leaves out the kGap strip at the bottom, so the space between cards belongs to each item but
    // is neither painted nor clickable.
    return itemRect.adjusted(0, 0, 0, -kGap);
}

QRect LineCardDelegate::editRect(const QRect& itemRect) {
    const QRect card = cardRect(itemRect);
    // The +1 makes up for QRect::right() being the last pixel inside. For a card from x 0 to 399,
    // edit spans 310–345 and remove 350–385: 4 px apart, 14 px in from the right edge, both 8 px
    // below the card's top.
    return {card.right() - kPad - 2 * kButton - 4 + 1, card.top() + 8, kButton, kButton};
}

QRect LineCardDelegate::removeRect(const QRect& itemRect) {
    const QRect card = cardRect(itemRect);
    return {card.right() - kPad - kButton + 1, card.top() + 8, kButton, kButton};
}

int LineCardDelegate::rowHeight(int row) const {
    // Works the line's texts out afresh, so a change to a line or to its duplicate flag changes
    // its height.
    return rowsOf(m_model.at(row), m_model.now(), m_model.isDuplicate(row)).height() + kGap;
}

QList<RowButtons::Stop> LineCardDelegate::stops(int, const QRect& rowRect) const {
    // Edit first, then remove, at the same rectangles paint and editorEvent use, and carrying the
    // active flag.
    return {{edit, editRect(rowRect), -1, m_active}, {remove, removeRect(rowRect), -1, m_active}};
}

QSize LineCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {option.rect.width(), rowHeight(index.row())};
}

void LineCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const InvoiceDraftLine& line = m_model.at(index.row());
    const bool duplicate = m_model.isDuplicate(index.row());
    const CardRows rows = rowsOf(line, m_model.now(), duplicate);
    const bool problem = !rows.problems.isEmpty();

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the border, stroked across the path's outline, stays inside the item
    // even at its 2 px width.
    const QRectF card = QRectF(cardRect(option.rect)).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(card, 16, 16);
    p->fillPath(path, AppTheme::fill(Qt::white));
    p->setPen(QPen(problem ? AppTheme::danger : AppTheme::fill(AppTheme::line), problem ? 2.0 : 1.0));
    p->drawPath(path);

    const qreal left = card.left() + kPad;
    // The title and bill-name rows stop 8 px short of the buttons beside them; rows below the pill
    // run out to the card's padding.
    const qreal textRight = editRect(option.rect).left() - 8;
    const qreal fullRight = card.right() - kPad;
    qreal y = card.top() + kPad;
    // Draws one left-aligned row, elided to fit the width, and moves y down by its height.
    const auto row = [&](const QString& text, const QFont& font, const QColor& color, qreal right,
                         int height = kTextRow) {
        p->setFont(font);
        p->setPen(AppTheme::text(color));
        const QRectF r(left, y, right - left, height);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(font).elidedText(text, Qt::ElideRight, r.width()));
        y += height;
    };
    row(InvoiceLineTexts::title(line), m_title, AppTheme::ink, textRight, kTitleRow);
    if (!rows.onBill.isEmpty())
        row(rows.onBill, m_detail, AppTheme::muted, textRight);

    const QString pill = InvoiceLineTexts::pill(line);
    const StatusPill::Colors tone = StatusPill::toneColors(
        InvoiceLineTexts::isNewMedicine(line) ? StatusPill::Tone::Attention : StatusPill::Tone::Good);
    const QSize pillSize = StatusPill::pillSize(pill);
    StatusPill::paintPill(
        *p, QRectF(left, y + (kPillRow - pillSize.height()) / 2.0, pillSize.width(), pillSize.height()), pill,
        tone.text, tone.background);
    y += kPillRow;

    row(InvoiceLineTexts::batchLine(line), m_detail, AppTheme::ink, fullRight);
    row(InvoiceLineTexts::quantityLine(line), m_detail, AppTheme::ink, fullRight);
    row(InvoiceLineTexts::priceLine(line), m_detail, AppTheme::muted, fullRight);
    if (!rows.perPack.isEmpty())
        row(rows.perPack, m_detail, AppTheme::muted, fullRight);
    for (const QString& text : rows.problems)
        row(text, m_small, AppTheme::danger, fullRight);
    // All notes share one row, matching the single row CardRows::height counts for them.
    if (!rows.notes.isEmpty())
        row(rows.notes.join(QStringLiteral(" · ")), m_small, AppTheme::warning, fullRight);

    // Falls back to ratio 1 when the painter has no device; otherwise the 20 px icons follow the
    // screen's density.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // While inactive, both buttons are drawn in the border colour but keep their place.
    const QColor editColor = m_active ? AppTheme::text(AppTheme::muted) : AppTheme::fill(AppTheme::line);
    const QColor removeColor = m_active ? AppTheme::danger : AppTheme::fill(AppTheme::line);
    for (const auto& [rect, glyph, color] :
         {std::tuple{editRect(option.rect), Glyph::Edit, editColor},
          std::tuple{removeRect(option.rect), Glyph::Delete, removeColor}}) {
        const QPixmap icon = AppIcons::pixmap(glyph, color, 20, dpr);
        p->drawPixmap(QRectF(rect.center().x() - 9.5, rect.center().y() - 9.5, 20, 20), icon,
                      QRectF(icon.rect()));
    }
    RowKeys::paintRing(*p, option, card, 16);
    p->restore();
}

bool LineCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a left-button release inside the card counts; one in the gap below falls through to the
    // view.
    if (mouse->button() != Qt::LeftButton || !cardRect(option.rect).contains(mouse->position().toPoint()))
        return false;
    // While inactive, a tap on the card is swallowed, so nothing happens and nothing else handles
    // it.
    if (!m_active)
        return true;
    // Anywhere on the card outside the remove button, the edit button included, asks for editing.
    if (removeRect(option.rect).contains(mouse->position().toPoint()))
        Q_EMIT removeRequested(index.row());
    else
        Q_EMIT editRequested(index.row());
    return true;
}

bool LineCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString title = InvoiceLineTexts::title(m_model.at(index.row()));
    // Each button's tooltip names the line as well as the action.
    if (editRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), plainTip(QStringLiteral("Edit ") + title), view);
        return true;
    }
    if (removeRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), plainTip(QStringLiteral("Remove ") + title), view);
        return true;
    }
    // Elsewhere on the card no tooltip shows; returning true keeps the base class from showing the
    // title from the display role.
    QToolTip::hideText();
    return true;
}
