/*
 * Builds the blocks of the bill detail page from one Bill, each call returning a new parentless
 * widget tree that the caller places and owns. Small helpers make word-wrapped labels, one-pixel
 * dividers and tinted icons; the card builders stack them inside BillingCard or CardSurface boxes
 * and give the parts that matter fixed object names. Nothing is kept between calls: the callbacks
 * passed in are copied into the button or row lambdas that use them. Tax lines depend on whether
 * the seller has a GSTIN and, if so, on whether the bill is inter-state.
 */
#include "presentation/screens/billing/BillDetailContent.h"

#include "core/Inr.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/screens/billing/BillDetailTexts.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace BillDetailContent {

namespace {

// Present only when it holds a non-empty text, so an empty name, phone or GSTIN counts as missing.
bool present(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// Every label wraps unless the caller turns it off; an empty objectName leaves the name unset.
PlainLabel* label(const QString& text, const TextStyle& style, const QString& objectName = {}) {
    auto* l = new PlainLabel(text, style);
    l->setWordWrap(true);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

// A one-pixel line in the palette's mid colour, placed between rows and around the totals.
QFrame* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    return line;
}

QLabel* icon(Glyph glyph, const QColor& color, int size) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(glyph, AppTheme::text(color), size, 2.0));
    // The label is fixed to the icon's size, so a size of 22 gives a 22 by 22 box that layouts do
    // not stretch.
    l->setFixedSize(size, size);
    return l;
}

} // namespace

QWidget* savedBanner(std::function<void()> onNewBill) {
    auto* box = new CardSurface;
    box->setObjectName(QStringLiteral("savedBanner"));
    box->setColors(AppTheme::successTint, Qt::transparent);
    box->setRadius(14);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(10);
    row->addWidget(icon(Glyph::CheckCircle, AppTheme::success, 22));
    // The text takes the stretch, which pushes the button to the right edge.
    row->addWidget(label(QStringLiteral("Bill saved. Stock updated on all devices."),
                         AppTheme::body(AppTheme::ink, 13.5, 600)),
                   1);
    auto* button = new QPushButton(QStringLiteral("New bill"));
    button->setObjectName(QStringLiteral("newBillButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppTheme::bodyFont(14, 700));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); border: none; padding: 8px 12px; }"));
    // The button is the connection's context, so the moved-in callback stops being called once the
    // button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button,
                     [onNewBill = std::move(onNewBill)] { onNewBill(); });
    row->addWidget(button);
    return box;
}

QWidget* headerCard(const Bill& bill) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* number = label(bill.invoiceNo, AppTheme::display(AppTheme::ink, 22), QStringLiteral("invoiceNo"));
    left->addWidget(number);
    left->addWidget(label(BillDetailTexts::created(bill), AppTheme::body(AppTheme::muted, 13),
                          QStringLiteral("createdAt")));
    if (bill.editedAt)
        left->addWidget(label(QStringLiteral("Edited ") + BillDetailTexts::dateTime(*bill.editedAt),
                              AppTheme::body(AppTheme::muted, 13), QStringLiteral("editedAt")));
    auto* pills = new QHBoxLayout;
    pills->setSpacing(6);
    StatusPill* state = nullptr;
    // Cancelled wins over a balance; a bill with a balance gets the low style with its payment
    // status, any other bill the in-stock style.
    if (bill.isCancelled())
        state = StatusPill::danger(QStringLiteral("Cancelled"));
    else if (bill.hasBalance())
        state = StatusPill::low(bill.paymentStatus());
    else
        state = StatusPill::inStock(bill.paymentStatus());
    state->setObjectName(QStringLiteral("statePill"));
    pills->addWidget(state);
    if (bill.isInterState) {
        StatusPill* igst = StatusPill::low(QStringLiteral("IGST"));
        igst->setObjectName(QStringLiteral("igstPill"));
        pills->addWidget(igst);
    }
    pills->addStretch(1);
    left->addSpacing(4);
    left->addLayout(pills);
    // The left column takes the stretch, so the total column keeps its natural width at the right.
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    auto* caption = label(QStringLiteral("Total"), AppTheme::body(AppTheme::muted, 12.5, 600));
    caption->setAlignment(Qt::AlignRight);
    right->addWidget(caption);
    TextStyle totalStyle = AppTheme::display(AppTheme::ink, 24);
    // A cancelled bill still shows its total, struck through.
    totalStyle.font.setStrikeOut(bill.isCancelled());
    auto* total = label(Inr::format(bill.totalPaise), totalStyle, QStringLiteral("headerTotal"));
    // Kept on one line so the amount never breaks under the caption.
    total->setWordWrap(false);
    total->setAlignment(Qt::AlignRight);
    right->addWidget(total);
    right->addStretch(1);
    row->addLayout(right);
    auto* card = new BillingCard(inner);
    card->setObjectName(QStringLiteral("headerCard"));
    return card;
}

QWidget* cancelledCard(const Bill& bill) {
    auto* text = label(BillDetailTexts::cancelledSentence(bill), AppTheme::body(AppTheme::danger, 13.5, 700),
                       QStringLiteral("cancelledText"));
    auto* card = new BillingCard(text);
    card->setObjectName(QStringLiteral("cancelledCard"));
    card->setColors(AppTheme::dangerTint, Qt::transparent);
    return card;
}

QWidget* returnsCard(const Bill& bill, std::function<void(const NoteRef&)> onOpen) {
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < bill.returns.size(); ++i) {
        const NoteRef note = bill.returns.at(i);
        // Dividers go only between rows: three notes give two dividers.
        if (i > 0)
            rows->addWidget(divider());
        // The row's lambda holds its own copy of the note and the callback, so each row opens its
        // own note.
        auto* row = new CardSurface([onOpen, note] { onOpen(note); });
        row->setObjectName(QStringLiteral("noteRow%1").arg(i));
        row->setColors(Qt::transparent, Qt::transparent);
        row->setAccessibleName(QStringLiteral("Credit note ") + note.noteNo);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        line->addWidget(icon(Glyph::AssignmentReturn, AppTheme::muted, 22));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            label(QStringLiteral("Credit note ") + note.noteNo, AppTheme::body(AppTheme::ink, 14, 700)));
        texts->addWidget(
            label(QLocale::c().toString(note.returnDate.toLocalTime(), QStringLiteral("dd MMM yyyy")),
                  AppTheme::body(AppTheme::muted, 12.5)));
        line->addLayout(texts, 1);
        line->addWidget(label(QStringLiteral("-") + Inr::format(note.totalPaise),
                              AppTheme::body(AppTheme::ink, 14, 700)));
        rows->addWidget(row);
    }
    // No card margins, so the rows fill the card and carry their own 16 and 12 px padding.
    auto* card = new BillingCard(inner, QMargins());
    card->setObjectName(QStringLiteral("returnsCard"));
    return card;
}

QWidget* customerCard(const Bill& bill) {
    // Address or place of supply alone does not make a card; one without a name is titled
    // Customer.
    if (!present(bill.customerName) && !present(bill.customerPhone) && !present(bill.customerGstin))
        return nullptr;
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label(present(bill.customerName) ? *bill.customerName : QStringLiteral("Customer"),
                            AppTheme::body(AppTheme::ink, 15, 700), QStringLiteral("customerName")));
    const TextStyle line = AppTheme::body(AppTheme::muted, 13);
    if (present(bill.customerPhone))
        column->addWidget(label(*bill.customerPhone, line));
    if (present(bill.customerGstin))
        column->addWidget(label(QStringLiteral("GSTIN ") + *bill.customerGstin, line));
    if (present(bill.customerAddress))
        column->addWidget(label(*bill.customerAddress, line));
    if (const std::optional<QString> place = bill.placeOfSupplyLabel())
        column->addWidget(label(QStringLiteral("Place of supply: ") + *place, line));
    auto* card = new BillingCard(inner);
    card->setObjectName(QStringLiteral("customerCard"));
    return card;
}

QWidget* itemsCard(const Bill& bill) {
    // Whether the seller has a GSTIN decides which tax details the batch and quantity lines show.
    const bool gst = bill.seller.gstin.has_value();
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < bill.items.size(); ++i) {
        const BillItem& item = bill.items.at(i);
        if (i > 0)
            rows->addWidget(divider());
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("itemRow%1").arg(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(label(item.name, AppTheme::body(AppTheme::ink, 14.5, 700)));
        texts->addWidget(label(BillDetailTexts::batchLine(item, gst), AppTheme::body(AppTheme::muted, 12.5)));
        texts->addWidget(
            label(BillDetailTexts::quantityLine(item, gst), AppTheme::body(AppTheme::muted, 12.5)));
        // The returned count appears only for items with at least one unit returned.
        if (item.returnedQty > 0)
            texts->addWidget(label(QStringLiteral("%1 returned").arg(item.returnedQty),
                                   AppTheme::body(AppTheme::danger, 12.5, 700)));
        line->addLayout(texts, 1);
        auto* total = label(Inr::format(item.totalPaise), AppTheme::body(AppTheme::ink, 14.5, 700));
        total->setWordWrap(false);
        // Top-aligned so the amount stays beside the item name when the text lines wrap.
        line->addWidget(total, 0, Qt::AlignTop);
        rows->addWidget(row);
    }
    auto* card = new BillingCard(inner, QMargins());
    card->setObjectName(QStringLiteral("itemsCard"));
    return card;
}

QWidget* totalsCard(const Bill& bill) {
    const bool gst = bill.seller.gstin.has_value();
    // Paid and balance rows only for credit bills that are not cancelled.
    const bool credit = bill.paymentMode == PaymentMode::Credit && !bill.isCancelled();
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each row is named "amount " plus its label, for example "amount Total".
    auto add = [column](const QString& name, const QString& value, bool strong = false, bool big = false) {
        auto* row = new AmountRow(name, value, strong, big);
        row->setObjectName(QStringLiteral("amount ") + name);
        column->addWidget(row);
    };
    add(QStringLiteral("MRP value"), Inr::format(bill.subtotalPaise));
    // Discount only when positive, shown with a leading minus.
    if (bill.discountPaise > 0)
        add(QStringLiteral("Discount"), QStringLiteral("-") + Inr::format(bill.discountPaise));
    if (gst) {
        add(QStringLiteral("Taxable value"), Inr::format(bill.taxablePaise));
        // An inter-state bill shows one IGST row; any other bill splits the tax into CGST and
        // SGST.
        if (bill.isInterState) {
            add(QStringLiteral("IGST"), Inr::format(bill.igstPaise));
        } else {
            add(QStringLiteral("CGST"), Inr::format(bill.cgstPaise));
            add(QStringLiteral("SGST"), Inr::format(bill.sgstPaise));
        }
    }
    // Round off can be negative, so it goes through signedInr and is left out when it is zero.
    if (bill.roundOffPaise != 0)
        add(QStringLiteral("Round off"), signedInr(bill.roundOffPaise));
    column->addSpacing(6);
    column->addWidget(divider());
    column->addSpacing(6);
    add(QStringLiteral("Total"), Inr::format(bill.totalPaise), true, true);
    if (credit) {
        add(QStringLiteral("Paid"), Inr::format(bill.paidPaise));
        // Balance due is bold only while something is still owed.
        add(QStringLiteral("Balance due"), Inr::format(bill.balancePaise), bill.balancePaise > 0);
    }
    column->addSpacing(4);
    // The total in words, shown under every bill's totals.
    column->addWidget(
        label(Inr::words(bill.totalPaise), AppTheme::body(AppTheme::muted, 12), QStringLiteral("words")));
    // One row per rate, only when the seller has a GSTIN and the summary is not empty. The value
    // sums all three tax parts: CGST 450 plus SGST 450 plus IGST 0 paise gives 900 paise,
    // formatted.
    if (gst && !bill.taxSummary.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(divider());
        column->addSpacing(8);
        column->addWidget(label(QStringLiteral("GST by rate"), AppTheme::body(AppTheme::ink, 13.5, 700)));
        for (const BillTaxRow& tax : bill.taxSummary) {
            add(Inr::percent(tax.gstRateBp) + QStringLiteral(" on ") + Inr::format(tax.taxablePaise),
                Inr::format(tax.cgstPaise + tax.sgstPaise + tax.igstPaise));
        }
    }
    auto* card = new BillingCard(inner);
    card->setObjectName(QStringLiteral("totalsCard"));
    return card;
}

} // namespace BillDetailContent
