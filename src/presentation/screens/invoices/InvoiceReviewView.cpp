/*
 * Builds the invoice review page and fills it from the screen's state. The constructor creates the
 * model and builds one scrolling column: a header card, a purchase card, a notes notice, the line
 * list, an empty-state label and "Add item". The line list is a RowListView that paints each
 * ReviewLinesModel row with LineCardDelegate. Every user action goes to the matching Actions
 * callback, and nothing happens when that callback is empty. display sets texts, visibility and
 * enabled state from a Display value. refitLines sets the list's height to the sum of its card
 * heights, so the outer scroll area does all the scrolling.
 */
#include "presentation/screens/invoices/InvoiceReviewView.h"

#include "core/Fmt.h"
#include "presentation/screens/invoices/LineCardDelegate.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/screens/invoices/ScanNotice.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/SecondaryButton.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Adds "s" for every count but 1: 0 gives "0 items", 1 gives "1 item", 2 gives "2 new medicines".
QString plural(int count, const QString& noun) {
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// Builds a flat text button with a brand-coloured glyph; it has no parent until a layout takes it.
QPushButton* reviewTextButton(const QString& label, const QString& objectName, Glyph glyph) {
    auto* button = new QPushButton(AppIcons::icon(glyph, AppTheme::text(AppTheme::brand), 18), label);
    button->setObjectName(objectName);
    button->setProperty("kind", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Starts empty; display fills most of these labels.
PlainLabel* wrapped(const TextStyle& style, const QString& objectName) {
    auto* label = new PlainLabel({}, style);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

ScanNotice::Look notesLook() {
    return {Glyph::Info,   AppTheme::warning, QColor::fromRgba(0xFFFFF8EE), QColor::fromRgba(0xFFF6CF9A),
            AppTheme::ink, AppTheme::muted};
}

} // namespace

InvoiceReviewView::InvoiceReviewView(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_model(new ReviewLinesModel(this)) {
    setObjectName(QStringLiteral("reviewView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("reviewScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("reviewContent"));
    content->setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 24);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildPurchaseCard());

    m_notes = new ScanNotice(notesLook(), QStringLiteral("Double-check"), {});
    m_notes->setObjectName(QStringLiteral("billNotes"));
    column->addWidget(m_notes);

    // The keyboard reaches each line's edit and remove buttons (RowButtons).
    auto* lines = new RowListView;
    // Kept as a QListView; the RowListView pointer `lines` is used only for the calls specific to
    // it.
    m_list = lines;
    m_list->setObjectName(QStringLiteral("reviewLines"));
    m_list->setModel(m_model);
    m_delegate = new LineCardDelegate(*m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    lines->setClicksOpenRows(false);
    // Any button index other than remove counts as edit.
    connect(lines, &RowListView::buttonPressed, this, [this](int row, int button) {
        const std::function<void(int)>& action =
            button == LineCardDelegate::remove ? m_actions.remove : m_actions.edit;
        if (action)
            action(row);
    });
    m_list->setFrameShape(QFrame::NoFrame);
    // The list never scrolls on its own; refitLines gives it its full height, and the outer scroll
    // area moves it.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    // The viewport and the list stay transparent, so the cards sit straight on the page
    // background.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Requests from the delegate lead to the same edit and remove callbacks as the row buttons
    // above.
    connect(m_delegate, &LineCardDelegate::editRequested, this, [this](int row) {
        if (m_actions.edit)
            m_actions.edit(row);
    });
    connect(m_delegate, &LineCardDelegate::removeRequested, this, [this](int row) {
        if (m_actions.remove)
            m_actions.remove(row);
    });
    // Inserts, removes, resets and data changes all call refitLines, because any of them can
    // change the number of cards or a card's height.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &InvoiceReviewView::refitLines);
    connect(m_model, &QAbstractItemModel::modelReset, this, &InvoiceReviewView::refitLines);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &InvoiceReviewView::refitLines);
    column->addWidget(m_list);

    // Shown only when there are no lines; display picks its wording.
    m_empty = wrapped(AppTheme::body(AppTheme::muted, 14, 500), QStringLiteral("noLines"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty);

    m_addItem = new SecondaryButton(
        QStringLiteral("Add item"),
        [this] {
            if (m_actions.addItem)
                m_actions.addItem();
        },
        Glyph::Add);
    m_addItem->setObjectName(QStringLiteral("addItem"));
    column->addWidget(m_addItem);
    // The stretch keeps a short review packed at the top.
    column->addStretch(1);
    m_scroll->setWidget(content);
}

// The header's labels are created empty here; display fills each one and hides those with nothing
// to say.
QWidget* InvoiceReviewView::buildHeader() {
    auto* card = new CardSurface;
    card->setObjectName(QStringLiteral("reviewHeader"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(4);
    m_heading = wrapped(AppTheme::display(AppTheme::ink, 19), QStringLiteral("reviewHeading"));
    column->addWidget(m_heading);
    m_gstin = wrapped(AppTheme::body(AppTheme::muted, 13.5, 500), QStringLiteral("reviewGstin"));
    column->addWidget(m_gstin);
    m_invoiceLine = wrapped(AppTheme::body(AppTheme::muted, 13.5, 500), QStringLiteral("reviewInvoice"));
    column->addWidget(m_invoiceLine);
    m_counts = wrapped(AppTheme::body(AppTheme::ink, 14, 700), QStringLiteral("reviewCounts"));
    column->addSpacing(4);
    column->addWidget(m_counts);
    m_hint = wrapped(AppTheme::body(AppTheme::muted, 13, 500), QStringLiteral("reviewHint"));
    column->addWidget(m_hint);
    return card;
}

// Holds two panes, one for when no supplier is chosen and one for when one is; display shows only
// one of them at a time.
QWidget* InvoiceReviewView::buildPurchaseCard() {
    m_purchase = new CardSurface;
    m_purchase->setObjectName(QStringLiteral("purchaseCard"));
    auto* column = new QVBoxLayout(m_purchase);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    column->addWidget(
        new PlainLabel(QStringLiteral("Purchase entry"), AppTheme::body(AppTheme::ink, 16, 700)));

    auto* without = new QWidget;
    m_withoutSupplier = without;
    auto* withoutColumn = new QVBoxLayout(without);
    withoutColumn->setContentsMargins(0, 0, 0, 0);
    withoutColumn->setSpacing(6);
    auto* explain = wrapped(AppTheme::body(AppTheme::muted, 13.5, 500), QStringLiteral("purchaseExplain"));
    explain->setText(
        QStringLiteral("Choose the supplier to record this bill in their account (stock is added "
                       "on the server for all devices). Without one, the items are only added to "
                       "stock."));
    withoutColumn->addWidget(explain);
    m_choose = reviewTextButton(QStringLiteral("Choose supplier"), QStringLiteral("chooseSupplier"),
                                Glyph::LocalShipping);
    // Both "Choose supplier" and "Change" lead to the same chooseSupplier callback.
    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (m_actions.chooseSupplier)
            m_actions.chooseSupplier();
    });
    withoutColumn->addWidget(m_choose, 0, Qt::AlignLeft);
    column->addWidget(without);

    auto* with = new QWidget;
    m_withSupplier = with;
    auto* withColumn = new QVBoxLayout(with);
    withColumn->setContentsMargins(0, 0, 0, 0);
    withColumn->setSpacing(8);
    auto* supplierRow = new QHBoxLayout;
    supplierRow->setSpacing(6);
    m_supplierName = new PlainLabel({}, AppTheme::body(AppTheme::ink, 14.5, 600));
    m_supplierName->setObjectName(QStringLiteral("supplierName"));
    m_supplierName->setElided(true);
    supplierRow->addWidget(m_supplierName, 1);
    m_change = reviewTextButton(QStringLiteral("Change"), QStringLiteral("changeSupplier"), Glyph::Edit);
    connect(m_change, &QPushButton::clicked, this, [this] {
        if (m_actions.chooseSupplier)
            m_actions.chooseSupplier();
    });
    supplierRow->addWidget(m_change);
    // Clearing the supplier returns the bill to only adding stock.
    auto* clear = new IconButton(Glyph::Close, QStringLiteral("Only add to stock"), [this] {
        if (m_actions.clearSupplier)
            m_actions.clearSupplier();
    });
    clear->setObjectName(QStringLiteral("onlyAddToStock"));
    m_clear = clear;
    supplierRow->addWidget(m_clear);
    withColumn->addLayout(supplierRow);

    m_invoiceNo = new LabeledField(QStringLiteral("Supplier's invoice no."), {}, Qt::ImhPreferUppercase);
    m_invoiceNo->setObjectName(QStringLiteral("supplierInvoiceNo"));
    // Limits the supplier's invoice number to 32 characters as it is typed.
    m_invoiceNo->setMaxLength(32);
    // Each edit is reported as it happens; the field's text is not stored anywhere in the view.
    connect(m_invoiceNo, &LabeledField::textChanged, this, [this](const QString& text) {
        if (m_actions.invoiceNoEdited)
            m_actions.invoiceNoEdited(text);
    });
    withColumn->addWidget(m_invoiceNo);

    m_dateButton =
        new QPushButton(AppIcons::icon(Glyph::CalendarToday, AppTheme::text(AppTheme::muted), 18), {});
    m_dateButton->setObjectName(QStringLiteral("invoiceDate"));
    m_dateButton->setProperty("kind", QStringLiteral("text"));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    connect(m_dateButton, &QPushButton::clicked, this, [this] {
        if (m_actions.pickInvoiceDate)
            m_actions.pickInvoiceDate();
    });
    withColumn->addWidget(m_dateButton, 0, Qt::AlignLeft);
    auto* note = wrapped(AppTheme::body(AppTheme::muted, 12.5, 500), QStringLiteral("purchaseNote"));
    note->setText(
        QStringLiteral("Stock is added once, on the server, and reaches every device by sync. The bill "
                       "goes into the supplier's account with its input GST."));
    withColumn->addWidget(note);
    column->addWidget(with);
    return m_purchase;
}

void InvoiceReviewView::display(const Display& shown) {
    const InvoiceDraft& bill = shown.header;
    // A typed-in bill always gets the fixed heading; a scanned one shows the supplier read from
    // the bill, or a fallback when none was found.
    if (shown.manual)
        m_heading->setText(QStringLiteral("Supplier bill, typed in"));
    else
        m_heading->setText(bill.supplierName.isEmpty() ? QStringLiteral("Supplier not found on the bill")
                                                       : bill.supplierName);
    // The text is set even when the GSTIN is empty, then the label is hidden.
    m_gstin->setText(QStringLiteral("GSTIN ") + bill.supplierGstin);
    m_gstin->setVisible(!bill.supplierGstin.isEmpty());
    // Joins whichever of number and date are present. Example: no number and a date gives just the
    // date; with neither, the line is hidden.
    QStringList invoice;
    if (!bill.invoiceNo.isEmpty())
        invoice << QStringLiteral("Invoice ") + bill.invoiceNo;
    if (bill.invoiceDate)
        invoice << Fmt::date(*bill.invoiceDate);
    m_invoiceLine->setText(invoice.join(QStringLiteral(" · ")));
    m_invoiceLine->setVisible(!invoice.isEmpty());

    // Example: 5 lines, 2 new and 1 to fix reads "5 items · 2 new medicines · 1 to fix". Any count
    // to fix turns the whole line the danger colour.
    QStringList counts{plural(shown.lineCount, QStringLiteral("item"))};
    if (shown.newMedicines > 0)
        counts << plural(shown.newMedicines, QStringLiteral("new medicine"));
    if (shown.toFix > 0)
        counts << QString::number(shown.toFix) + QStringLiteral(" to fix");
    m_counts->setText(counts.join(QStringLiteral(" · ")));
    m_counts->setStyle(AppTheme::body(shown.toFix > 0 ? AppTheme::danger : AppTheme::ink, 14, 700));
    m_hint->setText(shown.manual
                        ? QStringLiteral("Add each medicine on the bill as it is printed: packs, free "
                                         "packs, rate and MRP per pack. Tap an item to fix it.")
                        : QStringLiteral("Check each item against the bill. Tap an item to fix it."));

    // The purchase card shows when the screen asks for it, and always once a supplier is chosen.
    m_purchase->setVisible(shown.showPurchaseCard || shown.supplier.has_value());
    m_withoutSupplier->setVisible(!shown.supplier);
    m_withSupplier->setVisible(shown.supplier.has_value());
    if (shown.supplier)
        m_supplierName->setText(QStringLiteral("Supplier: ") + shown.supplier->name);
    // Written only when it differs, so text the user has just typed is not set over itself, which
    // would move the caret.
    if (m_invoiceNo->text() != shown.invoiceNo)
        m_invoiceNo->setText(shown.invoiceNo);
    // The date button carries its current value in its label, "Not set" when there is none.
    m_dateButton->setText(QStringLiteral("Invoice date   ") +
                          (shown.invoiceDate ? Fmt::date(*shown.invoiceDate) : QStringLiteral("Not set")));
    // All purchase controls follow editable together, so none of them can be used while saving.
    for (QWidget* control : {static_cast<QWidget*>(m_choose), static_cast<QWidget*>(m_change), m_clear,
                             static_cast<QWidget*>(m_invoiceNo), static_cast<QWidget*>(m_dateButton)})
        control->setEnabled(shown.editable);

    m_notes->setText(bill.notes);
    m_notes->setVisible(!bill.notes.isEmpty());
    // The wording depends on the mode, but the label shows only when there are no lines.
    m_empty->setText(shown.manual
                         ? QStringLiteral("No items yet. Tap \"Add item\" for each medicine on the bill.")
                         : QStringLiteral("All items removed. Scan another invoice, or go back."));
    m_empty->setVisible(shown.lineCount == 0);
    // "Add item" exists only for a typed-in bill, and only while it can be edited.
    m_addItem->setVisible(shown.manual && shown.editable);
    // The delegate's active state is not model data, so the viewport is repainted by hand to
    // redraw the cards.
    m_delegate->setActive(shown.editable);
    m_list->viewport()->update();
}

// Example: three cards of 120, 140 and 120 give a fixed height of 380. With no rows the height is
// 0 and the list is hidden, leaving the empty-state label in its place.
void InvoiceReviewView::refitLines() {
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_delegate->rowHeight(row);
    m_list->setFixedHeight(height);
    m_list->setVisible(height > 0);
    // Lays the items out again so the cards fill the new height.
    m_list->doItemsLayout();
}
