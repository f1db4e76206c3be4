/*
 * Paints the bills list from BillsListModel in two looks. In the phone look each row is one
 * rounded tile with the invoice number, a summary line, the amount and the payment mark; otherwise
 * each table cell is drawn on its own by column. Shared helpers draw the payment mark, a coloured
 * pill for cancelled, due and paid or plain muted text for a payment mode, and the amount, which
 * is struck through and muted on a cancelled bill.
 */
#include "presentation/screens/billing/BillsDelegates.h"

#include "core/Inr.h"
#include "presentation/screens/billing/BillDetailTexts.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "presentation/screens/billing/BillsRange.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskTable.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct PillColours {
    QColor text;
    QColor fill;
};

// The mode kind gets no colours, and that empty result is what makes paintMark draw plain text
// instead of a pill.
std::optional<PillColours> pillColours(BillsTexts::PaymentMark::Kind kind) {
    switch (kind) {
    case BillsTexts::PaymentMark::cancelled:
        return PillColours{AppTheme::danger, AppTheme::dangerTint};
    case BillsTexts::PaymentMark::due:
        return PillColours{AppTheme::warning, AppTheme::warningTint};
    case BillsTexts::PaymentMark::paid:
        return PillColours{AppTheme::success, AppTheme::successTint};
    case BillsTexts::PaymentMark::mode:
        break;
    }
    return std::nullopt;
}

// The payment mark at `anchor` (its left or right edge by `alignRight`, vertically centred on y).
void paintMark(QPainter* p, const BillsTexts::PaymentMark& mark, const QFont& pillFont, const QFont& modeFont,
               QPointF anchor, bool alignRight) {
    const std::optional<PillColours> colours = pillColours(mark.kind);
    const QFont& font = colours ? pillFont : modeFont;
    const QFontMetricsF fm(font);
    // A pill is its text plus 8 px each side and the font height plus 6, with corner radius half
    // its height so the ends are round. For example 40 px of text at font height 14 gives a 56 ×
    // 20 pill with radius 10.
    const qreal w = fm.horizontalAdvance(mark.text) + (colours ? 16 : 0);
    const qreal h = colours ? fm.height() + 6 : fm.height();
    // Right-aligned, the anchor is the right edge and the box extends leftwards from it.
    const QRectF box(alignRight ? anchor.x() - w : anchor.x(), anchor.y() - h / 2, w, h);
    p->setFont(font);
    if (colours) {
        p->setPen(Qt::NoPen);
        p->setBrush(colours->fill);
        p->drawRoundedRect(box, h / 2, h / 2);
        p->setPen(colours->text);
    } else {
        p->setPen(AppTheme::text(AppTheme::muted));
    }
    p->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, mark.text);
}

void paintAmount(QPainter* p, const BillSummary& bill, QFont font, const QRectF& box, Qt::Alignment align) {
    // The font arrives by value, so setting strike-out here does not change the caller's font.
    font.setStrikeOut(bill.isCancelled());
    p->setFont(font);
    p->setPen(AppTheme::text(bill.isCancelled() ? AppTheme::muted : AppTheme::ink));
    p->drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, Inr::format(bill.totalPaise));
}

QString elided(const QFont& font, const QString& text, qreal width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

} // namespace

BillsDelegate::BillsDelegate(const BillsListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_strong(AppTheme::bodyFont(14.5, 700))
    , m_text(AppTheme::bodyFont(13, 500))
    , m_small(AppTheme::bodyFont(12, 700))
    , m_pill(AppTheme::bodyFont(11, 700)) {}

QList<DeskColumn> BillsDelegate::columns() {
    return {{QStringLiteral("Invoice no."), 3}, {QStringLiteral("Date & time"), 3},
            {QStringLiteral("Customer"), 3},    {QStringLiteral("Items"), 1, Qt::AlignRight},
            {QStringLiteral("Payment"), 2},     {QStringLiteral("Amount"), 2, Qt::AlignRight}};
}

QSize BillsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // A phone tile's height includes the gap below it, which paintTile trims off the card so it
    // shows as space between tiles. The table look leaves the width to the view.
    if (m_look == Look::phone)
        return {option.rect.width(), kTileHeight + kTileGap};
    // A cell's content: one line, or the customer's two, fit the table's least row.
    return {0, DeskRow::kMinContentHeight};
}

void BillsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    // Any index past the model's current row count paints nothing rather than reading a row that
    // no longer exists.
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    // Saving and restoring keeps this item's font, pen, brush and antialiasing from carrying into
    // the next item painted.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::phone)
        paintTile(painter, option, index.row());
    else
        paintCell(painter, option, index.row(), index.column());
    painter->restore();
}

void BillsDelegate::paintTile(QPainter* p, const QStyleOptionViewItem& option, int row) const {
    const BillSummary& bill = m_model.at(row);
    // The half-pixel insets put the 1 px border on pixel centres so it draws crisply, and the
    // bottom also gives up the gap.
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kTileGap - 0.5);
    const bool hover = option.state & QStyle::State_MouseOver;
    p->setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p->setBrush(AppTheme::fill(hover ? AppTheme::background : QColor(Qt::white)));
    p->drawRoundedRect(card, 16, 16);
    FocusRing::paintOnRow(*p, option, card, 16);

    const QRectF inner = card.adjusted(16, 12, -16, -12);
    const BillsTexts::PaymentMark mark = BillsTexts::paymentMark(bill);
    // The right column is as wide as the wider of the amount and the padded pill, plus 4, but at
    // most 45% of the inner width. For example, with an inner width of 300, an amount of 70 and a
    // pill of 50 + 16 it is 74, leaving 300 − 74 − 12 = 214 on the left.
    const qreal rightWidth =
        std::min(inner.width() * 0.45,
                 std::max(QFontMetricsF(m_strong).horizontalAdvance(Inr::format(bill.totalPaise)),
                          QFontMetricsF(m_pill).horizontalAdvance(mark.text) + 16) +
                     4);
    const QRectF right(inner.right() - rightWidth, inner.top(), rightWidth, inner.height());
    const QRectF left(inner.left(), inner.top(), inner.width() - rightWidth - 12, inner.height());
    // Each side is split into a top and a bottom half. The mark's anchor at half × 1.5 centres it
    // in the bottom half, under the amount.
    const qreal half = inner.height() / 2;

    p->setFont(m_strong);
    p->setPen(AppTheme::text(AppTheme::ink));
    p->drawText(QRectF(left.left(), left.top(), left.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                elided(m_strong, bill.invoiceNo, left.width()));
    const QString line = BillsTexts::when(bill) + QStringLiteral(" · ") +
                         BillDetailTexts::customerOf(bill.customerName, bill.customerPhone) +
                         QStringLiteral(" · ") + QString::number(bill.itemsCount) + u' ' +
                         BillsTexts::items(bill.itemsCount);
    p->setFont(m_text);
    p->setPen(AppTheme::text(AppTheme::muted));
    p->drawText(QRectF(left.left(), left.top() + half, left.width(), half), Qt::AlignLeft | Qt::AlignVCenter,
                elided(m_text, line, left.width()));

    paintAmount(p, bill, m_strong, QRectF(right.left(), right.top(), right.width(), half), Qt::AlignRight);
    paintMark(p, mark, m_pill, m_small, QPointF(right.right(), right.top() + half * 1.5), true);
}

void BillsDelegate::paintCell(QPainter* p, const QStyleOptionViewItem& option, int row, int column) const {
    const BillSummary& bill = m_model.at(row);
    const QRectF box(option.rect);
    const qreal middle = box.center().y();
    // Cells follow the column's display alignment, reduced to left or right, so the same text
    // lambda and paintAmount serve every column.
    const Qt::Alignment align = option.displayAlignment & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft;
    auto text = [&](const QString& value, const QFont& font, const QColor& colour) {
        p->setFont(font);
        p->setPen(AppTheme::text(colour));
        p->drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, elided(font, value, box.width()));
    };
    switch (column) {
    case BillsListModel::InvoiceColumn:
        text(bill.invoiceNo, m_strong, AppTheme::ink);
        break;
    case BillsListModel::WhenColumn:
        text(BillsTexts::when(bill), m_text, AppTheme::muted);
        break;
    case BillsListModel::CustomerColumn: {
        const QString customer = BillDetailTexts::customerOf(bill.customerName, bill.customerPhone);
        // Two lines are used only when both name and phone are non-empty; customerOf then returns
        // the name, and the phone goes beneath it. With only one of them, that one shows on a
        // single line.
        const bool twoLines = bill.customerName && !bill.customerName->isEmpty() && bill.customerPhone &&
                              !bill.customerPhone->isEmpty();
        if (!twoLines) {
            text(customer, m_text, AppTheme::ink);
            break;
        }
        // The name just above the row's middle, the phone just below it.
        p->setFont(m_text);
        p->setPen(AppTheme::text(AppTheme::ink));
        // Two 20 px boxes meet at the row's middle: the name sits bottom-aligned just above it,
        // the phone top-aligned 2 px below.
        p->drawText(QRectF(box.left(), middle - 20, box.width(), 20), Qt::AlignLeft | Qt::AlignBottom,
                    elided(m_text, customer, box.width()));
        p->setFont(AppTheme::bodyFont(12));
        p->setPen(AppTheme::text(AppTheme::muted));
        // The phone is elided with the 12 px font just set on the painter, not the name's font.
        p->drawText(QRectF(box.left(), middle + 2, box.width(), 20), Qt::AlignLeft | Qt::AlignTop,
                    elided(p->font(), *bill.customerPhone, box.width()));
        break;
    }
    case BillsListModel::ItemsColumn:
        text(QString::number(bill.itemsCount), m_text, AppTheme::ink);
        break;
    case BillsListModel::PaymentColumn:
        // Unlike the tile, the table's mark is anchored at the cell's left edge and grows
        // rightwards.
        paintMark(p, BillsTexts::paymentMark(bill), m_pill, m_small, QPointF(box.left(), middle), false);
        break;
    case BillsListModel::AmountColumn:
        paintAmount(p, bill, m_strong, box, align);
        break;
    // A column outside the known ones is left blank.
    default:
        break;
    }
}
