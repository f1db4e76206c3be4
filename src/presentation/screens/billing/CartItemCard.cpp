/*
 * Shows and edits one cart item as a card. The constructor builds the rows once and wires up the
 * steppers, the quantity field, the remove button and the two callbacks. refresh then rewrites
 * every label and button state from the cart and the given lines, and rebuilds the batch rows from
 * scratch each time. Quantity changes go straight to BillCart::setQty, whether they come from the
 * steppers, the arrow keys or typing. After detach the item pointer is null: onTyped and the
 * field's event filter both check it, and the whole card is disabled.
 */
#include "presentation/screens/billing/CartItemCard.h"
#include "presentation/widgets/InputFilter.h"

#include "core/Inr.h"
#include "domain/PackSize.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RowPlace.h"
#include "state/BillCart.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a flat button of the "text" kind with a pointing cursor and an 18 px brand-coloured icon;
// the caller connects its click.
QPushButton* textButton(const QString& label, Glyph glyph, const QString& objectName) {
    auto* button = new QPushButton(label);
    button->setProperty("kind", QStringLiteral("text"));
    button->setObjectName(objectName);
    button->setIcon(AppIcons::icon(glyph, AppTheme::text(AppTheme::brand), 18));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// "B2317 · Exp 08/26 · MRP ₹45.00/strip × 20".
QString batchRowText(const CartLine& line) {
    const SaleBatch& b = line.batch;
    // The per-pack suffix appears only when one priced pack holds two or more units, so
    // single-unit items show a bare MRP.
    const QString perPack = PackSize::pricePack(b.unit, b.packSize) >= 2
                                ? QStringLiteral("/") + PackSize::packNoun(b.unit)
                                : QString();
    return QStringLiteral("%1 · Exp %2 · MRP %3%4 × %5")
        .arg(b.batchNo.isEmpty() ? QStringLiteral("No batch no.") : b.batchNo,
             b.expiry.toString(QStringLiteral("MM/yy")), Inr::format(b.mrpPaise), perPack,
             QString::number(line.units));
}

} // namespace

CartItemCard::CartItemCard(BillCart& cart, const CartItem* item, std::function<void()> onDiscount,
                           std::function<void()> onBatch, QWidget* parent)
    : QWidget(parent)
    , m_cart(cart)
    , m_item(item) {
    setObjectName(QStringLiteral("cartItemCard"));
    // Removed by its × with the keyboard on it: the next card's × has the keys.
    RowPlace::markRow(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* heading = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = new PlainLabel(item->name, AppTheme::body(AppTheme::ink, 15, 700));
    m_name->setObjectName(QStringLiteral("itemName"));
    m_name->setElided(true);
    m_meta = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 500));
    m_meta->setObjectName(QStringLiteral("itemMeta"));
    m_meta->setElided(true);
    names->addWidget(m_name);
    names->addWidget(m_meta);
    heading->addLayout(names, 1);
    m_total = new PlainLabel({}, AppTheme::display(AppTheme::ink, 16));
    m_total->setObjectName(QStringLiteral("itemTotal"));
    heading->addWidget(m_total, 0, Qt::AlignTop);
    // Only asks the cart to drop the item; the card's own part comes later through detach.
    m_remove = new IconButton(
        Glyph::Close, QStringLiteral("Remove ") + item->name, [this] { m_cart.remove(m_item); },
        AppTheme::muted);
    m_remove->setObjectName(QStringLiteral("removeItem"));
    heading->addWidget(m_remove, 0, Qt::AlignTop);
    column->addLayout(heading);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(4);
    // The stepper labels name the pack only when the item is sold in packs, giving "One strip
    // less" rather than "One less".
    const QString packWord = PackSize::applies(item->unit, item->packSize)
                                 ? QStringLiteral(" ") + PackSize::packNoun(item->unit)
                                 : QString();
    m_less = new IconButton(
        Glyph::Remove, QStringLiteral("One%1 less").arg(packWord), [this] { setQty(lessTarget()); },
        AppTheme::ink);
    m_less->setObjectName(QStringLiteral("stepLess"));
    m_less->setFixedSize(48, 48);
    m_qty = new QLineEdit(QString::number(item->qty));
    m_qty->setObjectName(QStringLiteral("qtyField"));
    m_qty->setFixedWidth(72);
    m_qty->setAlignment(Qt::AlignCenter);
    InputFilter::install(m_qty, InputFilter::digits(), 5);
    m_qty->setInputMethodHints(Qt::ImhDigitsOnly);
    m_qty->setAccessibleName(QStringLiteral("Quantity in ") + item->unit.toLower());
    m_qty->installEventFilter(this);
    // textEdited fires only on user edits, not on setText, so showQty and setQty never feed back
    // into the cart through this slot.
    connect(m_qty, &QLineEdit::textEdited, this, &CartItemCard::onTyped);
    m_more = new IconButton(
        Glyph::Add, QStringLiteral("One%1 more").arg(packWord), [this] { setQty(moreTarget()); },
        AppTheme::ink);
    m_more->setObjectName(QStringLiteral("stepMore"));
    m_more->setFixedSize(48, 48);
    m_discount = textButton(QStringLiteral("Discount"), Glyph::Percent, QStringLiteral("discountButton"));
    connect(m_discount, &QPushButton::clicked, this, [fn = std::move(onDiscount)] { fn(); });
    entry->addWidget(m_less);
    entry->addWidget(m_qty);
    entry->addWidget(m_more);
    entry->addStretch(1);
    entry->addWidget(m_discount);
    column->addLayout(entry);

    m_breakdown = new PlainLabel({}, AppTheme::body(AppTheme::success, 12.5, 600));
    m_breakdown->setObjectName(QStringLiteral("breakdown"));
    column->addWidget(m_breakdown);

    m_batchRows = new QWidget;
    m_batchLayout = new QVBoxLayout(m_batchRows);
    m_batchLayout->setContentsMargins(0, 0, 0, 0);
    m_batchLayout->setSpacing(2);
    column->addWidget(m_batchRows);

    m_shortfall = new PlainLabel({}, AppTheme::body(AppTheme::danger, 12.5, 600));
    m_shortfall->setObjectName(QStringLiteral("shortfall"));
    m_shortfall->setWordWrap(true);
    column->addWidget(m_shortfall);

    m_changeBatch =
        textButton(QStringLiteral("Change batch"), Glyph::Inventory2, QStringLiteral("changeBatch"));
    connect(m_changeBatch, &QPushButton::clicked, this, [fn = std::move(onBatch)] { fn(); });
    column->addWidget(m_changeBatch, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BillingCard(content, QMargins(16, 12, 8, 10)));
}

// The stepping size is the number of units in one priced pack, as PackSize::pricePack gives it.
qint64 CartItemCard::step() const {
    return PackSize::pricePack(m_item->unit, m_item->packSize);
}

// Gives the largest multiple of the step strictly below the quantity, that is ceil(qty / s) - 1
// packs. With s = 10, qty 25 gives 20 and qty 20 gives 10. With s = 1, qty 1 gives 0, which
// disables the minus button.
qint64 CartItemCard::lessTarget() const {
    const qint64 s = step();
    return s * ((m_item->qty + s - 1) / s - 1);
}

// Gives the smallest multiple of the step strictly above the quantity. With s = 10, both qty 25
// and qty 20 give 30, so an off-step quantity snaps back onto the pack grid.
qint64 CartItemCard::moreTarget() const {
    const qint64 s = step();
    return s * (m_item->qty / s + 1);
}

// The field is written before the cart, so any refresh caused by the cart change finds it already
// showing the new number, even while it has focus.
void CartItemCard::setQty(qint64 units) {
    m_qty->setText(QString::number(units));
    m_cart.setQty(m_item, units);
}

void CartItemCard::showQty() {
    m_qty->setText(QString::number(m_item->qty));
}

// Only a whole number of at least 1 reaches the cart. An empty field, 0 or unparsable text leaves
// the cart's quantity as it was, and losing focus then puts that quantity back in the field.
void CartItemCard::onTyped(const QString& text) {
    if (!m_item)
        return;
    bool ok = false;
    const qint64 units = text.toLongLong(&ok);
    if (ok && units >= 1)
        m_cart.setQty(m_item, units);
}

void CartItemCard::refresh(const std::vector<CartLine>& lines) {
    const FefoAllocation allocation = m_cart.allocation(m_item);
    const qint64 available = m_cart.available(m_item);
    // The card's total is the sum of every line's gst.net, one line per batch in the split.
    qint64 total = 0;
    for (const CartLine& line : lines)
        total += line.gst.net;

    QStringList meta;
    if (!m_item->unit.isEmpty())
        meta << m_item->unit;
    // The GST rate is read from the first line only; with no lines the meta shows no rate.
    if (!lines.empty())
        meta << QStringLiteral("GST ") + Inr::percent(lines.front().gstRateBp);
    if (m_item->discountBp > 0)
        meta << Inr::percent(m_item->discountBp) + QStringLiteral(" off");
    m_meta->setText(meta.join(QStringLiteral(" · ")));
    m_total->setText(Inr::format(total));

    // Plus stays enabled only while the next pack still fits the stock. With 25 available and step
    // 10, qty 20 aims at 30, so the button is disabled.
    m_less->setEnabled(lessTarget() >= 1);
    m_more->setEnabled(moreTarget() <= available);
    bool typed = false;
    // The field is rewritten only when its text does not parse to the cart's quantity and the user
    // is not in it; "007" for qty 7 is left as typed.
    const bool readsAsQty = m_qty->text().toLongLong(&typed) == m_item->qty && typed;
    if (!readsAsQty && !m_qty->hasFocus())
        showQty();
    m_discount->setText(m_item->discountBp == 0 ? QStringLiteral("Discount")
                                                : Inr::percent(m_item->discountBp));

    const bool packs = PackSize::applies(m_item->unit, m_item->packSize);
    m_breakdown->setVisible(packs);
    if (packs)
        m_breakdown->setText(QStringLiteral("= ") +
                             PackSize::breakdown(m_item->qty, m_item->unit, m_item->packSize));

    // All batch rows are deleted and rebuilt on each refresh, since the number of lines can change
    // with the quantity.
    while (QLayoutItem* old = m_batchLayout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    for (const CartLine& line : lines) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("batchLine"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        auto* icon = new QLabel;
        icon->setPixmap(
            AppIcons::pixmap(Glyph::Inventory2, AppTheme::text(AppTheme::muted), 14, devicePixelRatioF()));
        rowLayout->addWidget(icon);
        auto* text = new PlainLabel(batchRowText(line), AppTheme::body(AppTheme::ink, 12.5, 500));
        text->setObjectName(QStringLiteral("batchLineText"));
        rowLayout->addWidget(text, 1);
        m_batchLayout->addWidget(row);
    }
    m_batchRows->setVisible(!lines.empty());

    // A shortfall means the split could not cover the quantity; the sentence gives the stock count
    // when any is left.
    m_shortfall->setVisible(allocation.shortfall > 0);
    if (allocation.shortfall > 0) {
        m_shortfall->setText(available != 0 ? QStringLiteral("Only %1 %2 in stock - reduce the quantity.")
                                                  .arg(QString::number(available), m_item->unit)
                                            : QStringLiteral("No stock left that can be sold."));
    }
    m_changeBatch->setText(m_item->pinnedBatchId ? QStringLiteral("Batch chosen · change")
                                                 : QStringLiteral("Change batch"));
}

// Clearing the pointer makes onTyped and the event filter stop reading the item, and disabling the
// card stops the steppers, remove and callback buttons from acting.
void CartItemCard::detach() {
    m_item = nullptr;
    m_qty->removeEventFilter(this);
    setEnabled(false);
}

bool CartItemCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_qty && m_item) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Held keys arrive as repeated presses, so a held arrow keeps stepping.
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                // Up and Down are consumed even when the matching button is disabled, so the key
                // never reaches the field itself.
                IconButton* button = key->key() == Qt::Key_Up ? m_more : m_less;
                if (button->isEnabled())
                    setQty(key->key() == Qt::Key_Up ? moreTarget() : lessTarget());
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            // Leaving the field drops any text the cart did not accept and shows the cart's
            // quantity again.
            showQty();
            break;
        case QEvent::MouseButtonPress:
            // A tap in the field selects its whole text, ready to be typed over.
            QTimer::singleShot(0, m_qty, [field = m_qty] { field->selectAll(); });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
