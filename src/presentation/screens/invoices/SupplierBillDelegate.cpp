/*
 * Paints each supplier bill from the InvoiceScan the model holds, sizes its row and maps positions
 * in it to parts. partRect is the one source of the buttons' geometry: paint draws at it, partAt
 * tests clicks against it and stops hands it to the keyboard, so drawn, clicked and ringed
 * rectangles always agree. cardHeight sets the row height through sizeHint and is also summed by
 * the screen to size the whole list. editorEvent turns a left-button release into the activated
 * signal with the row and the part hit.
 */
#include "presentation/screens/invoices/SupplierBillDelegate.h"

#include "presentation/screens/invoices/SupplierBillsModel.h"
#include "presentation/widgets/RowKeys.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Card layout in pixels; cardHeight adds the paddings, the name line and one or two status lines,
// so the text paint draws fits the height sizeHint reports.
constexpr int kBillPadX = 16;
constexpr int kBillPadY = 14;
constexpr int kBillIconSize = 26;
constexpr int kBillNameHeight = 22;
constexpr int kBillStatusLineHeight = 19;
constexpr int kBillButtonGap = 10;

struct StatusLook {
    Glyph glyph;
    QColor color;
};

// The order matters: done and failed win over the status text, and a processing scan shows
// Autorenew even if it is also retrying.
StatusLook statusLook(const InvoiceScan& scan) {
    if (scan.isDone())
        return {Glyph::CheckCircle, AppTheme::success};
    if (scan.isFailed())
        return {Glyph::Error, AppTheme::danger};
    if (scan.status == QLatin1String("processing"))
        return {Glyph::Autorenew, AppTheme::muted};
    if (scan.retrying)
        return {Glyph::HourglassBottom, AppTheme::muted};
    return {Glyph::Schedule, AppTheme::muted};
}

// The second line holds "Added <date>", which statusOf appends only when createdAt is set.
int statusLines(const InvoiceScan& scan) {
    return scan.createdAt ? 2 : 1;
}

} // namespace

SupplierBillDelegate::SupplierBillDelegate(const SupplierBillsModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_name(AppTheme::bodyFont(15, 700))
    , m_status(AppTheme::bodyFont(13, 500))
    , m_button(AppTheme::bodyFont(14, 700)) {}

int SupplierBillDelegate::cardHeight(const InvoiceScan& scan) const {
    // Example: a ready bill with a date is 2·14 + 22 + 2·19 = 88; the same bill failed adds 10 +
    // 40 for the buttons, giving 138.
    int height = 2 * kBillPadY + kBillNameHeight + statusLines(scan) * kBillStatusLineHeight;
    if (scan.isFailed())
        height += kBillButtonGap + kButtonHeight;
    return height;
}

QSize SupplierBillDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return {option.rect.width(), 0};
    // kGap leaves empty space under each card; cardRect takes it back off.
    return {option.rect.width(), cardHeight(m_model.at(index.row())) + kGap};
}

QRect SupplierBillDelegate::cardRect(const QRect& rowRect) const {
    // The bottom kGap pixels stay empty; the extra -1 on right and bottom keeps the card inside
    // the row because QRect's right and bottom edges are inclusive.
    return rowRect.adjusted(0, 0, -1, -kGap - 1);
}

QRect SupplierBillDelegate::partRect(const QRect& rowRect, const InvoiceScan& scan, Part part) const {
    const QRect card = cardRect(rowRect);
    if (part == Part::row)
        return card;
    // Only failed bills have buttons; none is never a rectangle.
    if (!scan.isFailed() || part == Part::none)
        return {};
    const QFontMetrics fm(m_button);
    // Each button is its label's width plus 36 of padding; "Try again" gets 24 more for its
    // refresh icon.
    const int removeWidth = fm.horizontalAdvance(QStringLiteral("Remove")) + 36;
    // Buttons sit on the card's bottom padding; the +1 makes up for the inclusive bottom edge.
    const int top = card.bottom() - kBillPadY - kButtonHeight + 1;
    // Remove is right-aligned inside the card's padding, and retry is placed 10 pixels to its
    // left.
    const QRect remove(card.right() - kBillPadX - removeWidth + 1, top, removeWidth, kButtonHeight);
    if (part == Part::remove)
        return remove;
    // A scan that may not be read again has no retry rectangle, so it is neither painted, clicked
    // nor made a stop.
    if (!scan.canRetry)
        return {};
    const int retryWidth = fm.horizontalAdvance(QStringLiteral("Try again")) + 36 + 24;
    return {remove.left() - kBillButtonGap - retryWidth, top, retryWidth, kButtonHeight};
}

SupplierBillDelegate::Part SupplierBillDelegate::partAt(const QRect& rowRect, const InvoiceScan& scan,
                                                        QPoint pos) const {
    // Buttons are tested before the card because they lie inside it.
    for (const Part part : {Part::retry, Part::remove}) {
        if (partRect(rowRect, scan, part).contains(pos))
            return part;
    }
    if (cardRect(rowRect).contains(pos))
        return Part::row;
    return Part::none;
}

QList<RowButtons::Stop> SupplierBillDelegate::stops(int row, const QRect& rowRect) const {
    if (row < 0 || row >= m_model.rowCount())
        return {};
    const InvoiceScan& scan = m_model.at(row);
    // A ready bill is one whole-row stop; a failed one gets its buttons; a pending one returns an
    // empty list, since partRect is empty for it.
    if (scan.isDone())
        return {{kWholeRow, cardRect(rowRect), kCardRadius}};
    QList<Stop> buttons;
    for (const Part part : {Part::retry, Part::remove}) {
        if (const QRect rect = partRect(rowRect, scan, part); !rect.isEmpty())
            buttons.append({int(part), rect, 12});
    }
    return buttons;
}

void SupplierBillDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const InvoiceScan& scan = m_model.at(index.row());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1-pixel outline on whole pixels so it draws sharp.
    const QRectF card = QRectF(cardRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
    // Hover shading only on ready bills, the only cards a click opens.
    const bool hover = scan.isDone() && (option.state & QStyle::State_MouseOver);
    p->setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p->setBrush(AppTheme::fill(hover ? AppTheme::background : QColor(Qt::white)));
    p->drawRoundedRect(card, kCardRadius, kCardRadius);

    const StatusLook look = statusLook(scan);
    const QRectF inner = card.adjusted(kBillPadX, kBillPadY, -kBillPadX, -kBillPadY);
    // The 26-pixel icon is centred on the 22-pixel name line: (22 − 26) / 2 = −2, so it starts 2
    // pixels above the text's top.
    p->drawPixmap(QRectF(inner.left(), inner.top() + (kBillNameHeight - kBillIconSize) / 2.0, kBillIconSize,
                         kBillIconSize),
                  AppIcons::pixmap(look.glyph, AppTheme::text(look.color), kBillIconSize,
                                   p->device()->devicePixelRatioF()),
                  QRectF());
    const qreal textLeft = inner.left() + kBillIconSize + 14;
    // 28 pixels are kept clear for the chevron on ready bills so the name and status elide before
    // it.
    const qreal chevron = scan.isDone() ? 28 : 0;
    const qreal textWidth = inner.right() - textLeft - chevron;
    p->setFont(m_name);
    p->setPen(AppTheme::text(AppTheme::ink));
    p->drawText(
        QRectF(textLeft, inner.top(), textWidth, kBillNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(m_name).elidedText(SupplierBillsModel::nameOf(scan), Qt::ElideRight, textWidth));
    p->setFont(m_status);
    p->setPen(AppTheme::text(scan.isFailed() ? AppTheme::danger : AppTheme::muted));
    // The status may hold a second "Added" line; the first line is red for a failed bill, later
    // lines are switched back to muted.
    const QStringList lines = SupplierBillsModel::statusOf(scan).split(QLatin1Char('\n'));
    qreal y = inner.top() + kBillNameHeight;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 1)
            p->setPen(AppTheme::text(AppTheme::muted));
        p->drawText(QRectF(textLeft, y, textWidth, kBillStatusLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(m_status).elidedText(lines[i], Qt::ElideRight, textWidth));
        y += kBillStatusLineHeight;
    }
    if (scan.isDone()) {
        // The chevron is centred on the card's height, not on the name line.
        p->drawPixmap(QRectF(inner.right() - 24, card.center().y() - 12, 24, 24),
                      AppIcons::pixmap(Glyph::ChevronRight, AppTheme::text(AppTheme::muted), 24,
                                       p->device()->devicePixelRatioF()),
                      QRectF());
    }

    p->setFont(m_button);
    // Buttons are drawn from partRect, so they land exactly where clicks and keyboard stops look
    // for them.
    if (const QRect retry = partRect(option.rect, scan, Part::retry); !retry.isEmpty()) {
        p->setPen(Qt::NoPen);
        p->setBrush(AppTheme::brand);
        p->drawRoundedRect(QRectF(retry), 12, 12);
        const QRectF icon(retry.left() + 14, retry.center().y() - 9, 18, 18);
        p->drawPixmap(icon, AppIcons::pixmap(Glyph::Refresh, Qt::white, 18, p->device()->devicePixelRatioF()),
                      QRectF());
        p->setPen(Qt::white);
        p->drawText(QRectF(retry).adjusted(36, 0, -12, 0), Qt::AlignCenter, QStringLiteral("Try again"));
    }
    if (const QRect remove = partRect(option.rect, scan, Part::remove); !remove.isEmpty()) {
        p->setPen(QPen(AppTheme::fill(AppTheme::line), 1.5));
        p->setBrush(AppTheme::fill(Qt::white));
        // The 0.75 inset is half the 1.5 pen, keeping the whole stroke inside the button
        // rectangle.
        p->drawRoundedRect(QRectF(remove).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        p->setPen(AppTheme::text(AppTheme::ink));
        p->drawText(QRectF(remove), Qt::AlignCenter, QStringLiteral("Remove"));
    }
    // Drawn last so the keyboard ring lies over the card and its buttons.
    RowKeys::paintRing(*p, option, QRectF(cardRect(option.rect)), kCardRadius);
    // Pairs with save(), so pen, brush and font set here do not carry into the next row.
    p->restore();
}

bool SupplierBillDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // Only a release acts; presses, moves and other events fall through to the view.
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= m_model.rowCount())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const InvoiceScan& scan = m_model.at(index.row());
    const Part part = partAt(option.rect, scan, mouse->position().toPoint());
    // A click on the card of a bill that is not ready is not taken, so it returns false.
    if (part == Part::retry || part == Part::remove || (part == Part::row && scan.isDone())) {
        Q_EMIT activated(index.row(), part);
        return true;
    }
    return false;
}
