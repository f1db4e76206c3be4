/*
 * Draws each return line as a rounded card and turns clicks and tooltip hovers on its minus and
 * plus buttons into steps and hints. Every position comes from the row rectangle alone. cardOf
 * trims the gap, plusRect hangs off the card's right edge and minusRect sits a quantity-width to
 * its left, so paint, stops, editorEvent and helpEvent all agree on where the buttons are. Line
 * data is read straight from the model's draft on each call, so nothing is cached and a repaint
 * shows the current quantity. Whether a button is live is decided once, in stops, and painting,
 * clicks and the keyboard all use it.
 */
#include "presentation/screens/accounts/ReturnLineDelegate.h"

#include "core/Inr.h"
#include "domain/ReturnDraft.h"
#include "presentation/screens/accounts/ReturnLinesModel.h"
#include "presentation/widgets/PlainTip.h"
#include "presentation/widgets/RowKeys.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The card is the row less the gap at its bottom. A 76 px row (kCardHeight 68 + kGap 8, as
// sizeHint gives) yields a 68 px card, leaving 8 px of air between cards.
QRect cardOf(const QRect& rowRect) {
    return rowRect.adjusted(0, 0, 0, -ReturnLineDelegate::kGap);
}

// A step that cannot be pressed is drawn faded, as the kit's disabled buttons are: a lighter fill or a
// grey icon alone read as another state of an enabled button in the dark theme.
void paintStepButton(QPainter* p, const QRect& box, Glyph glyph, bool enabled) {
    p->save();
    if (!enabled)
        p->setOpacity(AppTheme::disabledOpacity);
    p->setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p->setBrush(AppTheme::fill(Qt::white));
    // Inset by half a pixel so the 1 px outline falls on whole pixels instead of blurring across
    // two.
    p->drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPixmap icon =
        AppIcons::pixmap(glyph, AppTheme::text(AppTheme::ink), 20, p->device()->devicePixelRatioF());
    // The size is taken in device-independent pixels, so centring still works when the pixmap
    // holds more device pixels on a high-DPI screen.
    const QSize size = icon.deviceIndependentSize().toSize();
    p->drawPixmap(box.center().x() - size.width() / 2 + 1, box.center().y() - size.height() / 2 + 1, icon);
    p->restore();
}

} // namespace

ReturnLineDelegate::ReturnLineDelegate(const ReturnLinesModel& model, bool sale, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_sale(sale)
    , m_strong(AppTheme::bodyFont(14.5, 700))
    , m_text(AppTheme::bodyFont(12, 500))
    , m_qty(AppTheme::bodyFont(16, 700)) {}

QRect ReturnLineDelegate::plusRect(const QRect& rowRect) {
    const QRect card = cardOf(rowRect);
    // Example: for a row spanning x 0..399 and y 0..75, the card's bottom is 67 and its centre y
    // is 33. The plus box then starts at x 399-12-36 = 351 and y 33-18 = 15.
    return {card.right() - 12 - kButton, card.center().y() - kButton / 2, kButton, kButton};
}

QRect ReturnLineDelegate::minusRect(const QRect& rowRect) {
    const QRect plus = plusRect(rowRect);
    // The quantity sits between the two buttons. With plus at 351, minus starts at 351-32-36 = 283
    // and spans 283..318. The count is drawn in 319..350, which is what paint uses.
    return {plus.left() - kQtyWidth - kButton, plus.top(), kButton, kButton};
}

QString ReturnLineDelegate::detailLine(int row) const {
    const ReturnLine& line = m_model.draft().lines().at(row);
    QString text;
    // An absent or empty batch drops the whole "Batch … · " part, giving just "up to 5 · ₹30.00
    // MRP".
    if (line.batchNo && !line.batchNo->isEmpty())
        text = QStringLiteral("Batch ") + *line.batchNo + QStringLiteral(" · ");
    return text + QStringLiteral("up to ") + QString::number(line.maxQty) + QStringLiteral(" · ") +
           Inr::format(line.pricePaise) + (m_sale ? QStringLiteral(" MRP") : QStringLiteral(" rate"));
}

QList<RowButtons::Stop> ReturnLineDelegate::stops(int row, const QRect& rowRect) const {
    // Rows outside the model get no stops, so neither clicks nor the keyboard act on them.
    if (row < 0 || row >= m_model.rowCount())
        return {};
    const ReturnLine& line = m_model.draft().lines().at(row);
    // The order must follow the Button enum, because paint reads the list with at(less) and
    // at(more). Minus is live from 1 upward, so a line can go down to 0. Plus is live below
    // maxQty. A line at 0 thus shows only plus as live, and one at maxQty only minus.
    return {{less, minusRect(rowRect), -1, line.qty >= 1},
            {more, plusRect(rowRect), -1, line.qty < line.maxQty}};
}

QSize ReturnLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row is the same height. The return screen sizes its list as line count × (kCardHeight
    // + kGap) and relies on this.
    return {option.rect.width(), kCardHeight + kGap};
}

void ReturnLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const ReturnLine& line = m_model.draft().lines().at(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardOf(option.rect);
    p->setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p->setBrush(AppTheme::fill(Qt::white));
    p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    const QRect minus = minusRect(option.rect);
    const QRect plus = plusRect(option.rect);
    // The text runs from 16 px inside the card to 12 px short of the minus button; longer names
    // and details are elided at the right.
    const qreal textWidth = minus.left() - 12 - (card.left() + 16);
    // The card height, less 10 px above and below, is split into two bands. With 68 px each band
    // is 24 px, and the detail line is drawn one band below the name.
    const qreal half = (card.height() - 20) / 2.0;
    const QRectF name(card.left() + 16, card.top() + 10, textWidth, half);
    p->setFont(m_strong);
    p->setPen(AppTheme::text(AppTheme::ink));
    p->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(m_strong).elidedText(line.name, Qt::ElideRight, textWidth));
    p->setFont(m_text);
    p->setPen(AppTheme::text(AppTheme::muted));
    p->drawText(name.translated(0, half), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(m_text).elidedText(detailLine(index.row()), Qt::ElideRight, textWidth));

    // Fading comes from the same stops that editorEvent checks, so a faded button never answers a
    // click.
    const QList<Stop> buttons = stops(index.row(), option.rect);
    paintStepButton(p, minus, Glyph::Remove, buttons.at(less).enabled);
    paintStepButton(p, plus, Glyph::Add, buttons.at(more).enabled);
    p->setFont(m_qty);
    p->setPen(AppTheme::text(AppTheme::ink));
    p->drawText(QRect(minus.right() + 1, minus.top(), kQtyWidth, kButton), Qt::AlignCenter,
                QString::number(line.qty));
    // Draws the keyboard focus ring around the card when a stop in this row holds focus.
    RowKeys::paintRing(*p, option, QRectF(card), 16);
    p->restore();
}

bool ReturnLineDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // The second press of two quick taps comes as a double click, and its release never reaches the
    // delegate: it counts as the tap, or a fast run of taps would lose every other one.
    const bool tap =
        event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    // Only taps on rows the model still has go on to hit-testing. Anything else returns false and
    // is left to the view.
    if (!tap || !index.isValid() || index.row() >= m_model.rowCount())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    for (const Stop& button : stops(index.row(), option.rect)) {
        // A press on a faded button, or beside both buttons, falls through and returns false.
        if (button.enabled && button.rect.contains(at)) {
            Q_EMIT stepped(index.row(), button.id == less ? -1 : 1);
            return true;
        }
    }
    return false;
}

bool ReturnLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Over a button, the tooltip names the step and the line. Everywhere else the default tooltip
    // handling runs.
    if (event->type() == QEvent::ToolTip && index.isValid() && index.row() < m_model.rowCount()) {
        const QString& name = m_model.draft().lines().at(index.row()).name;
        if (minusRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), plainTip(QStringLiteral("One less ") + name), view);
            return true;
        }
        if (plusRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), plainTip(QStringLiteral("One more ") + name), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
