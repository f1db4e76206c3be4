/*
 * Builds the text and link used to share a bill over WhatsApp. summary assembles plain lines, with
 * WhatsApp's *bold* markers around the shop name and the total. whatsAppNumber reduces the
 * customer's phone to digits with a country code. whatsAppUri joins the two, and gives none when
 * the phone does not reduce to a usable number.
 */
#include "services/invoice/InvoiceShare.h"

#include "core/Inr.h"
#include "services/invoice/InvoiceBlocks.h"

#include <QStringList>

namespace InvoiceShare {

QString summary(const Bill& bill) {
    QStringList lines;
    lines << QStringLiteral("*") + InvoiceBlocks::shopDisplayName(bill) + QStringLiteral("*");
    lines << QStringLiteral("Invoice ") + bill.invoiceNo;
    // An empty name counts as absent. The phone is shown only in brackets after a name.
    if (bill.customerName && !bill.customerName->isEmpty()) {
        QString customer = QStringLiteral("Customer: ") + *bill.customerName;
        if (bill.customerPhone && !bill.customerPhone->isEmpty())
            customer += QStringLiteral(" (") + *bill.customerPhone + QStringLiteral(")");
        lines << customer;
    }
    // Without a creation time the date alone, as on the PDF: a plain date has no time of day.
    lines << InvoiceBlocks::when(bill);
    lines << QString();
    // A bill of 20 items lists the first 15 and then "+ 5 more". A bill of 15 items or fewer lists
    // them all.
    const qsizetype shown = std::min<qsizetype>(bill.items.size(), kSummaryItems);
    for (qsizetype i = 0; i < shown; ++i) {
        const BillItem& item = bill.items.at(i);
        lines << item.name + QStringLiteral(" x ") + QString::number(item.qtyUnits) + QStringLiteral(" = ") +
                     Inr::format(item.totalPaise);
    }
    if (bill.items.size() > kSummaryItems)
        lines << QStringLiteral("+ %1 more").arg(bill.items.size() - kSummaryItems);
    lines << QString();
    lines << QStringLiteral("*Total: ") + Inr::format(bill.totalPaise) + QStringLiteral("* (") +
                 bill.paymentLabel() + QStringLiteral(")");
    if (bill.hasBalance()) {
        // Balance lines appear only when the bill has a balance.
        for (const auto& [label, value] : bill.balanceLines())
            lines << label + QStringLiteral(": ") + value;
    }
    if (bill.isCancelled())
        lines << QStringLiteral("This bill was cancelled.");
    lines << QStringLiteral("Thank you!");
    // Joined with line feeds, so no line feed follows "Thank you!".
    return lines.join(u'\n');
}

std::optional<QString> whatsAppNumber(const std::optional<QString>& phone) {
    if (!phone)
        return std::nullopt;
    const QString text = phone->trimmed();
    QString digits;
    // Only ASCII digits are kept, so spaces, dashes, brackets and the "+" itself are all dropped.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    // Without a "+", a leading "00" is dropped. An 11-digit number starting with "0" has that "0"
    // swapped for 91, so "098765 43210" gives "919876543210". Ten digits get 91 in front. A number
    // with a "+" keeps its digits as they are.
    if (!text.startsWith(u'+')) {
        if (digits.startsWith(QStringLiteral("00")))
            digits = digits.mid(2);
        else if (digits.size() == 11 && digits.startsWith(u'0'))
            digits = QStringLiteral("91") + digits.mid(1);
        else if (digits.size() == 10)
            digits = QStringLiteral("91") + digits;
    }
    // Checked after the country code is handled: nine bare digits stay nine and are refused, as is
    // anything over 15.
    if (digits.size() < 11 || digits.size() > 15)
        return std::nullopt;
    return digits;
}

std::optional<QUrl> whatsAppUri(const Bill& bill) {
    const std::optional<QString> number = whatsAppNumber(bill.customerPhone);
    if (!number)
        return std::nullopt;
    // One query value, encoded by hand: QUrlQuery leaves "+", "&" and "#" as they are, which a
    // reader would take for a space, a new parameter and the fragment.
    const QByteArray text = QUrl::toPercentEncoding(summary(bill));
    return QUrl(QStringLiteral("https://wa.me/") + *number + QStringLiteral("?text=") +
                    QString::fromLatin1(text),
                QUrl::StrictMode);
}

} // namespace InvoiceShare
