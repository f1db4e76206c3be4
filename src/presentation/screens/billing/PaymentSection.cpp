/*
 * Lays out the payment part of a bill over a shared BillCart: a two-column grid of PillChoice
 * buttons, one per payment mode, and an amount-received field with a hint line under it. A tap on
 * a pill only calls onChoose. refresh reads the mode, totals and balance back from the cart and
 * sets visibility, the selected pill and the hint. Typing in the amount field writes straight into
 * the cart.
 */
#include "presentation/screens/billing/PaymentSection.h"

#include "core/Inr.h"
#include "core/Rupees.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RupeeInput.h"
#include "state/BillCart.h"
#include "theme/AppTheme.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Icon for each mode's pill; the return after the switch covers any value outside the four listed
// cases.
Glyph iconOf(PaymentMode mode) {
    switch (mode) {
    case PaymentMode::Cash:
        return Glyph::Payments;
    case PaymentMode::Upi:
        return Glyph::QrCode;
    case PaymentMode::Card:
        return Glyph::CreditCard;
    case PaymentMode::Credit:
        return Glyph::MenuBook;
    }
    return Glyph::Payments;
}

} // namespace

PaymentSection::PaymentSection(BillCart& cart, std::function<void(PaymentMode)> onChoose,
                               std::function<void()> onBalance, QWidget* parent)
    : QWidget(parent)
    , m_cart(cart)
    , m_onBalance(std::move(onBalance)) {
    setObjectName(QStringLiteral("paymentSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_label = new BillingSectionLabel(QStringLiteral("Payment"));
    m_label->setObjectName(QStringLiteral("paymentLabel"));
    outer->addWidget(m_label);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_pills = new QWidget;
    m_pills->setObjectName(QStringLiteral("paymentPills"));
    auto* grid = new QGridLayout(m_pills);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    int i = 0;
    for (const PaymentMode mode : PaymentMode::values()) {
        auto* pill = new PillChoice(
            mode.label(), false, [onChoose, mode] { onChoose(mode); }, iconOf(mode));
        pill->setObjectName(QStringLiteral("pill-") + mode.name());
        // Two pills per row: index i goes to row i / 2 and column i % 2, so the third pill (i = 2)
        // starts row 1 at column 0.
        grid->addWidget(pill, i / 2, i % 2);
        m_pillList.push_back(pill);
        ++i;
    }
    column->addWidget(m_pills);

    m_amount = new QWidget;
    auto* amount = new QVBoxLayout(m_amount);
    amount->setContentsMargins(0, 0, 0, 0);
    amount->setSpacing(6);
    m_received =
        new LabeledField(QStringLiteral("Amount received (₹)"), QString(), Qt::ImhFormattedNumbersOnly);
    m_received->lineEdit()->setObjectName(QStringLiteral("amountReceived"));
    rupeeInput(m_received->lineEdit());
    connect(m_received->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // Blank text clears the received amount; otherwise the cart stores what parseRupees gives
        // for the text. onBalance runs only when the updated cart then shows a positive balance.
        const std::optional<qint64> paise = text.trimmed().isEmpty() ? std::nullopt : parseRupees(text);
        m_cart.update([&](BillCartFields& f) { f.amountReceived = paise; });
        if (m_cart.balance() > 0)
            m_onBalance();
    });
    amount->addWidget(m_received);
    m_under = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 500));
    m_under->setObjectName(QStringLiteral("receivedLine"));
    m_under->setWordWrap(true);
    amount->addWidget(m_under);
    column->addWidget(m_amount);
    m_card = new BillingCard(body);
    outer->addWidget(m_card);
}

void PaymentSection::refresh(bool wide) {
    const PaymentMode mode = m_cart.fields().paymentMode;
    const bool credit = mode == PaymentMode::Credit;
    // On a narrow layout a credit bill hides the heading and card entirely, since the amount
    // inside is hidden too and the pills only show when wide.
    m_label->setVisible(wide || !credit);
    m_pills->setVisible(wide);
    for (PillChoice* pill : m_pillList)
        pill->setSelected(pill->objectName() == QStringLiteral("pill-") + mode.name());
    m_amount->setVisible(!credit);
    m_card->setVisible(wide || !credit);
    // The placeholder shows the bill total, so an empty field reads as the full amount.
    m_received->lineEdit()->setPlaceholderText(Inr::format(m_cart.totals().total, false));
    const qint64 balance = m_cart.balance();
    // A balance of zero or below gets the neutral hint; a positive one is named in bold ink.
    if (balance < 1) {
        m_under->setText(QStringLiteral("Leave empty when paid in full"));
        m_under->setStyle(AppTheme::body(AppTheme::muted, 12.5, 500));
    } else {
        m_under->setText(Inr::format(balance) + QStringLiteral(" goes on the customer’s account"));
        m_under->setStyle(AppTheme::body(AppTheme::ink, 12.5, 800));
    }
}

void PaymentSection::setReceivedText(const QString& text) {
    m_received->setText(text);
}

QLineEdit* PaymentSection::receivedField() const {
    return m_received->lineEdit();
}
