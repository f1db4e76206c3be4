/*
 * Builds the short texts that describe one draft invoice line: its title, batch, quantity, price,
 * per-pack price, notes and summary. Each function reads only the line it is given, plus `now` for
 * the notes, and joins the line's fields and derived values with fixed wording. Money goes through
 * Fmt::money, and " · " separates the parts. Prices that are zero or less show a dash instead of
 * an amount.
 */
#include "presentation/screens/invoices/InvoiceLineTexts.h"

#include "core/Fmt.h"
#include "domain/PackSize.h"

#include <cmath>

namespace {

// The separator shared by the quantity and price lines.
const QString kDot = QStringLiteral(" · ");

// Zero or negative amounts read as "—", so a price the bill did not give never shows as ₹0.
QString moneyOrDash(double rupees) {
    return rupees > 0 ? Fmt::money(rupees) : QStringLiteral("—");
}

} // namespace

// A NaN or infinite value reads as "0" rather than as Qt's text for it.
QString InvoiceLineTexts::pct(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // A whole value skips the decimal path, so 18.0 gives "18" and not "18.00".
    if (value == std::floor(value))
        return QString::number(static_cast<qint64>(value));
    // With 'f' and 2 the text always holds a dot, so the zero chopping below stops at the dot at
    // the latest and never eats zeros of the integer part. Example: 3.004 is not whole, prints as
    // "3.00", loses its zeros to "3.", then loses the dot to "3".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString InvoiceLineTexts::title(const InvoiceDraftLine& line) {
    // A matched product's own name wins over the name read from the bill.
    if (const ProductStock* product = line.matched())
        return product->name();
    return line.name.isEmpty() ? QStringLiteral("No name") : line.name;
}

QString InvoiceLineTexts::onBill(const InvoiceDraftLine& line) {
    const ProductStock* product = line.matched();
    // Empty when nothing is matched, or when the stock name and the bill name differ only in case,
    // e.g. "Dolo 650" against "DOLO 650".
    if (product == nullptr || product->name().compare(line.name, Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("On the bill: ") + line.name;
}

bool InvoiceLineTexts::isNewMedicine(const InvoiceDraftLine& line) {
    return line.matched() == nullptr;
}

QString InvoiceLineTexts::pill(const InvoiceDraftLine& line) {
    return isNewMedicine(line) ? QStringLiteral("New medicine") : QStringLiteral("New batch");
}

QString InvoiceLineTexts::batchLine(const InvoiceDraftLine& line) {
    // A missing batch or expiry each reads "—" on its own, so the line keeps its shape either way.
    const QString batch = line.batchNo.isEmpty() ? QStringLiteral("—") : line.batchNo;
    const QString expiry = line.expiry ? Fmt::date(*line.expiry) : QStringLiteral("—");
    return QStringLiteral("Batch ") + batch + QStringLiteral(" · Exp ") + expiry;
}

QString InvoiceLineTexts::quantityLine(const InvoiceDraftLine& line) {
    QString text = QStringLiteral("Qty ") + QString::number(line.quantity);
    // Free quantity is named only from 1 upward, so zero free adds nothing.
    if (line.freeQuantity >= 1)
        text += QStringLiteral(" + ") + QString::number(line.freeQuantity) + QStringLiteral(" free");
    if (!line.pack.isEmpty())
        text += kDot + QStringLiteral("pack ") + line.pack;
    // The part after the arrow is the line's derived stock quantity in its stock unit, not the
    // billed count.
    return text + QStringLiteral(" → ") + QString::number(line.stockQuantity()) + QLatin1Char(' ') +
           line.stockUnit();
}

QString InvoiceLineTexts::priceLine(const InvoiceDraftLine& line) {
    QString text = QStringLiteral("MRP ") + moneyOrDash(line.mrp) + kDot + QStringLiteral("Rate ") +
                   moneyOrDash(line.rate);
    // A discount shows only when positive, with its own minus sign, e.g. 5 reads " (−5%)".
    if (line.discountPercent > 0)
        text += QStringLiteral(" (−") + pct(line.discountPercent) + QStringLiteral("%)");
    // GST shows whenever the line carries a rate, so a rate of 0 still reads "GST 0%"; with no
    // rate the part is left out.
    if (line.gstPercent)
        text += kDot + QStringLiteral("GST ") + pct(*line.gstPercent) + QLatin1Char('%');
    return text;
}

QString InvoiceLineTexts::perPackLine(const InvoiceDraftLine& line) {
    const int pack = line.pricePack();
    // Empty when the line does not count pieces, or when the pack its prices are stored for is the
    // bill's own pack size.
    if (!line.countsPieces() || pack == line.unitsPerPack)
        return {};
    const QString unit = line.stockUnit();
    // A price pack of one names the unit in lower case, e.g. "Per tablets"; a larger pack names
    // the pack noun for the unit and its size.
    const QString per = pack == 1 ? unit.toLower()
                                  : PackSize::packNoun(unit) + QStringLiteral(" of ") + QString::number(pack);
    return QStringLiteral("Per ") + per + QStringLiteral(": MRP ") + Fmt::money(line.mrpPerUnit()) +
           QStringLiteral(" · cost ") + Fmt::money(line.costPerUnit());
}

QStringList InvoiceLineTexts::notes(const InvoiceDraftLine& line, const QDateTime& now, bool duplicate) {
    // The line's own warnings come first and the duplicate note comes last.
    QStringList out = line.warnings(now);
    if (duplicate)
        out << QStringLiteral("Batch already in stock");
    return out;
}

QString InvoiceLineTexts::summary(const InvoiceDraftLine& line) {
    const QString unit = line.stockUnit();
    // The "per" word is the lower-case stock unit for pieces and "pack" otherwise, matching the
    // prices shown.
    return QStringLiteral("Adds ") + QString::number(line.stockQuantity()) + QLatin1Char(' ') + unit +
           QStringLiteral(" · MRP ") + Fmt::money(line.mrpPerUnit()) + QStringLiteral(" · cost ") +
           Fmt::money(line.costPerUnit()) + QStringLiteral(" per ") +
           (line.countsPieces() ? unit.toLower() : QStringLiteral("pack"));
}
