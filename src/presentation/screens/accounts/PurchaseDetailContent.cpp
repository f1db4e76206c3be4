/*
 * Builds the read-only widgets for one purchase's detail. A header card, an items card and a
 * totals card each come from a free function that takes the Purchase and returns a new widget for
 * the caller to place. The items card gets its grey lines per item from itemBatchLine and
 * itemQtyLine, plus a red line for returns. Throughout, present() decides whether an optional text
 * counts, treating whitespace-only text as absent.
 */
#include "presentation/screens/accounts/PurchaseDetailContent.h"

#include "core/Inr.h"
#include "presentation/screens/accounts/AmountsCard.h"
#include "presentation/screens/accounts/InfoLine.h"
#include "presentation/screens/accounts/ItemRowsCard.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace PurchaseDetailContent {

namespace {

// Every label wraps, and the object name is set only when one is given.
PlainLabel* textLabel(const QString& text, const TextStyle& style, const QString& objectName = {}) {
    auto* l = new PlainLabel(text, style);
    l->setWordWrap(true);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

// An optional that holds only spaces counts as absent, the same as no value.
bool present(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}

} // namespace

QWidget* headerCard(const Purchase& purchase) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(textLabel(purchase.supplierName, AppTheme::body(AppTheme::ink, 16, 800),
                              QStringLiteral("supplierName")));
    const QString day =
        QLocale::c().toString(purchase.invoiceDate.toLocalTime(), QStringLiteral("dd MMM yyyy"));
    auto* invoice =
        new InfoLine(QStringLiteral("Invoice ") + purchase.supplierInvoiceNo + QStringLiteral(" · ") + day);
    invoice->setObjectName(QStringLiteral("invoiceLine"));
    left->addWidget(invoice);
    if (present(purchase.supplierGstin)) {
        auto* gstin = new InfoLine(QStringLiteral("GSTIN ") + *purchase.supplierGstin);
        gstin->setObjectName(QStringLiteral("gstinLine"));
        left->addWidget(gstin);
    }
    left->addSpacing(8);
    StatusPill* pill = nullptr;
    // Cancelled takes precedence over paid. Any outstanding amount below one paisa, zero or
    // negative, counts as paid; otherwise the pill shows what remains to pay.
    if (purchase.cancelled)
        pill = StatusPill::danger(QStringLiteral("Cancelled"));
    else if (purchase.outstandingPaise < 1)
        pill = StatusPill::inStock(QStringLiteral("Paid"));
    else
        pill = StatusPill::low(Inr::format(purchase.outstandingPaise) + QStringLiteral(" to pay"));
    pill->setObjectName(QStringLiteral("purchaseStatus"));
    left->addWidget(pill, 0, Qt::AlignLeft);
    row->addLayout(left, 1);
    auto* total = new PlainLabel(Inr::format(purchase.totalPaise), AppTheme::body(AppTheme::ink, 20, 800));
    total->setObjectName(QStringLiteral("purchaseTotal"));
    QFont font = total->font();
    // The total stays visible on a cancelled purchase but is struck through.
    font.setStrikeOut(purchase.cancelled);
    total->setFont(font);
    row->addWidget(total, 0, Qt::AlignTop);
    auto* card = new BillingCard(inner);
    card->setObjectName(QStringLiteral("purchaseHeader"));
    return card;
}

QString itemBatchLine(const PurchaseItem& item) {
    // A missing or blank batch number shows "No batch no."; the expiry and the HSN are appended
    // only when present.
    QString line =
        present(item.batchNo) ? QStringLiteral("Batch ") + *item.batchNo : QStringLiteral("No batch no.");
    if (item.expiryDate)
        line += QStringLiteral(" · Exp ") + item.expiryDate->toLocalTime().toString(QStringLiteral("MM/yy"));
    if (present(item.hsn))
        line += QStringLiteral(" · HSN ") + *item.hsn;
    return line;
}

QString itemQtyLine(const PurchaseItem& item) {
    // For example, qty 10 with 2 free and a discount reads "10 + 2 free × rate · d off · GST g".
    // The free, discount and units parts are each left out when they don't apply.
    QString line = QString::number(item.qty);
    if (item.freeQty > 0)
        line += QStringLiteral(" + ") + QString::number(item.freeQty) + QStringLiteral(" free");
    line += QStringLiteral(" × ") + Inr::format(item.ratePaise);
    if (item.discountBp > 0)
        line += QStringLiteral(" · ") + Inr::percent(item.discountBp) + QStringLiteral(" off");
    line += QStringLiteral(" · GST ") + Inr::percent(item.gstRateBp);
    // The stock-units figure is only added when a pack holds more than one unit.
    if (item.unitsPerPack > 1)
        line += QStringLiteral(" · ") + QString::number(item.stockUnits) + QStringLiteral(" units");
    return line;
}

QWidget* itemsCard(const Purchase& purchase) {
    const TextStyle grey = AppTheme::body(AppTheme::muted, 12);
    QList<ItemRowsCard::Row> rows;
    for (const PurchaseItem& item : purchase.items) {
        ItemRowsCard::Row row{QStringLiteral("purchaseItem"),
                              item.name,
                              QStringLiteral("itemName"),
                              {{itemBatchLine(item), grey, QStringLiteral("itemBatchLine")},
                               {itemQtyLine(item), grey, QStringLiteral("itemQtyLine")}},
                              Inr::format(item.totalPaise)};
        // Returned stock gets a third line in the danger colour, after the two grey lines.
        if (item.returnedQty > 0)
            row.lines.append({QString::number(item.returnedQty) + QStringLiteral(" returned"),
                              AppTheme::body(AppTheme::danger, 12, 700), QStringLiteral("itemReturned")});
        rows.append(std::move(row));
    }
    auto* card = new ItemRowsCard(rows);
    card->setObjectName(QStringLiteral("purchaseItems"));
    return card;
}

QWidget* totalsCard(const Purchase& purchase) {
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Amount before discount"), Inr::format(purchase.subtotalPaise)}};
    // The discount row appears only when positive and is shown with a leading minus.
    if (purchase.discountPaise > 0)
        rows.append({QStringLiteral("Discount"), QStringLiteral("-") + Inr::format(purchase.discountPaise)});
    rows.append({QStringLiteral("Taxable value"), Inr::format(purchase.taxablePaise)});
    // Inter-state purchases list one IGST row; the others split the tax into CGST and SGST rows.
    if (purchase.isInterState) {
        rows.append({QStringLiteral("IGST (input)"), Inr::format(purchase.igstPaise)});
    } else {
        rows.append({QStringLiteral("CGST (input)"), Inr::format(purchase.cgstPaise)});
        rows.append({QStringLiteral("SGST (input)"), Inr::format(purchase.sgstPaise)});
    }
    // A zero round-off is left out; any other value is shown with its sign.
    if (purchase.roundOffPaise != 0)
        rows.append({QStringLiteral("Round off"), signedInr(purchase.roundOffPaise)});
    auto* card = new AmountsCard(rows, QStringLiteral("Total"), Inr::format(purchase.totalPaise));
    card->setObjectName(QStringLiteral("purchaseTotals"));
    return card;
}

} // namespace PurchaseDetailContent
