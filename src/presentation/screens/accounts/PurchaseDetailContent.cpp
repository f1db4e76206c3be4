#include "presentation/screens/accounts/PurchaseDetailContent.h"

#include "core/Inr.h"
#include "presentation/screens/accounts/AmountsCard.h"
#include "presentation/screens/accounts/InfoLine.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace PurchaseDetailContent {

namespace {

PlainLabel* textLabel(const QString& text, const TextStyle& style, const QString& objectName = {}) {
    auto* l = new PlainLabel(text, style);
    l->setWordWrap(true);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QFrame* thinLine() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::line.name()));
    return line;
}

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
    font.setStrikeOut(purchase.cancelled);
    total->setFont(font);
    row->addWidget(total, 0, Qt::AlignTop);
    auto* card = new BillingCard(inner);
    card->setObjectName(QStringLiteral("purchaseHeader"));
    return card;
}

QString itemBatchLine(const PurchaseItem& item) {
    QString line =
        present(item.batchNo) ? QStringLiteral("Batch ") + *item.batchNo : QStringLiteral("No batch no.");
    if (item.expiryDate)
        line += QStringLiteral(" · Exp ") + item.expiryDate->toLocalTime().toString(QStringLiteral("MM/yy"));
    if (present(item.hsn))
        line += QStringLiteral(" · HSN ") + *item.hsn;
    return line;
}

QString itemQtyLine(const PurchaseItem& item) {
    QString line = QString::number(item.qty);
    if (item.freeQty > 0)
        line += QStringLiteral(" + ") + QString::number(item.freeQty) + QStringLiteral(" free");
    line += QStringLiteral(" × ") + Inr::format(item.ratePaise);
    if (item.discountBp > 0)
        line += QStringLiteral(" · ") + Inr::percent(item.discountBp) + QStringLiteral(" off");
    line += QStringLiteral(" · GST ") + Inr::percent(item.gstRateBp);
    if (item.unitsPerPack > 1)
        line += QStringLiteral(" · ") + QString::number(item.stockUnits) + QStringLiteral(" units");
    return line;
}

QWidget* itemsCard(const Purchase& purchase) {
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < purchase.items.size(); ++i) {
        const PurchaseItem& item = purchase.items.at(i);
        if (i > 0)
            rows->addWidget(thinLine());
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("purchaseItem"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(
            textLabel(item.name, AppTheme::body(AppTheme::ink, 14.5, 700), QStringLiteral("itemName")));
        texts->addWidget(textLabel(itemBatchLine(item), AppTheme::body(AppTheme::muted, 12),
                                   QStringLiteral("itemBatchLine")));
        texts->addWidget(
            textLabel(itemQtyLine(item), AppTheme::body(AppTheme::muted, 12), QStringLiteral("itemQtyLine")));
        if (item.returnedQty > 0)
            texts->addWidget(textLabel(QString::number(item.returnedQty) + QStringLiteral(" returned"),
                                       AppTheme::body(AppTheme::danger, 12, 700),
                                       QStringLiteral("itemReturned")));
        line->addLayout(texts, 1);
        auto* total = new PlainLabel(Inr::format(item.totalPaise), AppTheme::body(AppTheme::ink, 14.5, 700));
        line->addWidget(total, 0, Qt::AlignTop);
        rows->addWidget(row);
    }
    auto* card = new BillingCard(inner, QMargins());
    card->setObjectName(QStringLiteral("purchaseItems"));
    return card;
}

QWidget* totalsCard(const Purchase& purchase) {
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Amount before discount"), Inr::format(purchase.subtotalPaise)}};
    if (purchase.discountPaise > 0)
        rows.append({QStringLiteral("Discount"), QStringLiteral("-") + Inr::format(purchase.discountPaise)});
    rows.append({QStringLiteral("Taxable value"), Inr::format(purchase.taxablePaise)});
    if (purchase.isInterState) {
        rows.append({QStringLiteral("IGST (input)"), Inr::format(purchase.igstPaise)});
    } else {
        rows.append({QStringLiteral("CGST (input)"), Inr::format(purchase.cgstPaise)});
        rows.append({QStringLiteral("SGST (input)"), Inr::format(purchase.sgstPaise)});
    }
    if (purchase.roundOffPaise != 0)
        rows.append({QStringLiteral("Round off"), signedInr(purchase.roundOffPaise)});
    auto* card = new AmountsCard(rows, QStringLiteral("Total"), Inr::format(purchase.totalPaise));
    card->setObjectName(QStringLiteral("purchaseTotals"));
    return card;
}

} // namespace PurchaseDetailContent
