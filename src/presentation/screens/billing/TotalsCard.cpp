/*
 * Builds the "Total" card as a section label over a card holding a column of amount rows and a
 * fixed note. `refresh` rebuilds every row from the cart's totals, lines and shop each time it
 * runs, so it must be called again after the cart changes. The constructor calls it once, so the
 * card never starts empty.
 */
#include "presentation/screens/billing/TotalsCard.h"

#include "core/Inr.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/widgets/PlainLabel.h"
#include "state/BillCart.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QVBoxLayout>

TotalsCard::TotalsCard(const BillCart& cart, QWidget* parent)
    : QWidget(parent)
    , m_cart(cart) {
    setObjectName(QStringLiteral("totalsCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new BillingSectionLabel(QStringLiteral("Total")));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* rows = new QWidget;
    // `m_rows` is the only layout that `refresh` clears. The note is added to `column` outside it,
    // so the note survives every rebuild.
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    column->addWidget(rows);
    auto* note = new PlainLabel(
        QStringLiteral("Prices include GST. The server re-checks prices and stock when the bill is made."),
        AppTheme::body(AppTheme::muted, 12, 500));
    note->setWordWrap(true);
    column->addWidget(note);
    outer->addWidget(new BillingCard(body));
    refresh();
}

void TotalsCard::refresh() {
    // Takes items from the front until `takeAt` returns null, deleting each widget and its item.
    // This way no row or divider from the previous refresh is left behind.
    while (QLayoutItem* old = m_rows->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const GstTotals t = m_cart.totals();
    // The unit count is summed over the cart lines. For example, lines of 2 and 3 units give "MRP
    // value (5 units)", and a count of exactly 1 reads "unit".
    qint64 units = 0;
    for (const CartLine& line : m_cart.lines())
        units += line.units;
    m_rows->addWidget(new AmountRow(QStringLiteral("MRP value (%1 %2)")
                                        .arg(units)
                                        .arg(units == 1 ? QStringLiteral("unit") : QStringLiteral("units")),
                                    Inr::format(t.gross)));
    // The discount row appears only for a positive discount and is written with a leading minus.
    if (t.discount > 0)
        m_rows->addWidget(
            new AmountRow(QStringLiteral("Discount"), QStringLiteral("-") + Inr::format(t.discount)));
    const std::optional<ShopProfile>& shop = m_cart.shop();
    // The GST rows appear only when the cart has a shop profile with a non-empty GSTIN. With no
    // profile, no GSTIN or an empty one, both the taxable value and the tax split are hidden.
    if (shop && shop->gstin && !shop->gstin->isEmpty()) {
        m_rows->addWidget(new AmountRow(QStringLiteral("Taxable value"), Inr::format(t.taxable)));
        // An inter-state bill shows one IGST row; otherwise the tax is split into CGST and SGST
        // rows.
        if (m_cart.isInterState()) {
            m_rows->addWidget(new AmountRow(QStringLiteral("IGST"), Inr::format(t.igst)));
        } else {
            m_rows->addWidget(new AmountRow(QStringLiteral("CGST"), Inr::format(t.cgst)));
            m_rows->addWidget(new AmountRow(QStringLiteral("SGST"), Inr::format(t.sgst)));
        }
    }
    // The round-off row is shown only when it is non-zero, and `signedInr` gives it an explicit
    // plus or minus.
    if (t.roundOff != 0)
        m_rows->addWidget(new AmountRow(QStringLiteral("Round off"), signedInr(t.roundOff)));
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: palette(mid);"));
    m_rows->addWidget(divider);
    // The total always comes last, under the divider, and is named "totalRow" so it can be found
    // by object name.
    auto* total = new AmountRow(QStringLiteral("Total"), Inr::format(t.total), true, true);
    total->setObjectName(QStringLiteral("totalRow"));
    m_rows->addWidget(total);
}
