/*
 * Builds the display strings of the bill detail screen from a Bill and its items. Dates go through
 * the C locale, and the shared present() test treats an optional that holds an empty string the
 * same as a missing one, so each line falls back or drops a part alike in both cases.
 */
#include "presentation/screens/billing/BillDetailTexts.h"

#include "core/Inr.h"
#include "domain/PackSize.h"

#include <QLocale>

namespace BillDetailTexts {

namespace {

bool present(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace

// The time is converted to local time before formatting, so a stored timestamp in any zone shows
// on the device's clock.
QString dateTime(const QDateTime& at) {
    return QLocale::c().toString(at.toLocalTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString created(const Bill& bill) {
    return dateTime(bill.createdAt.value_or(bill.billDate));
}

QString batchLine(const BillItem& item, bool sellerHasGstin) {
    // A missing or empty batch number is stated as "No batch no." rather than left out, while
    // expiry and HSN are simply skipped when absent.
    QString line =
        present(item.batchNo) ? QStringLiteral("Batch ") + *item.batchNo : QStringLiteral("No batch no.");
    if (item.expiryDate)
        line += QStringLiteral(" · Exp ") +
                QLocale::c().toString(item.expiryDate->date(), QStringLiteral("MM/yy"));
    if (present(item.hsn) && sellerHasGstin)
        line += QStringLiteral(" · HSN ") + *item.hsn;
    return line;
}

QString quantityLine(const BillItem& item, bool sellerHasGstin) {
    const QString unit = item.unit.value_or(QString());
    const int packSize = static_cast<int>(item.packSize);
    QString line = QString::number(item.qtyUnits) + QStringLiteral(" × ") + Inr::format(item.mrpPaise);
    // The "/strip"-style suffix appears only when the pricing pack holds at least two units; with
    // a pack of one the price stands bare.
    if (PackSize::pricePack(unit, packSize) >= 2)
        line += QStringLiteral("/") + PackSize::packNoun(unit);
    const QString breakdown = PackSize::breakdown(item.qtyUnits, unit, packSize);
    if (!breakdown.isEmpty())
        line += QStringLiteral(" (") + breakdown + QStringLiteral(")");
    // A zero discount adds nothing to the line.
    if (item.discountBp >= 1)
        line += QStringLiteral(" · ") + Inr::percent(item.discountBp) + QStringLiteral(" off");
    if (sellerHasGstin)
        line += QStringLiteral(" · GST ") + Inr::percent(item.gstRateBp);
    return line;
}

QString cancelledSentence(const Bill& bill) {
    QString text = QStringLiteral("Cancelled");
    if (bill.cancelledAt)
        text += QStringLiteral(" on ") + dateTime(*bill.cancelledAt);
    if (present(bill.cancelReason))
        text += QStringLiteral(" - ") + *bill.cancelReason;
    // The stock sentence is always appended, so a bill with neither a cancel time nor a reason
    // reads "Cancelled. Its stock went back into inventory."
    return text + QStringLiteral(". Its stock went back into inventory.");
}

QString customerOf(const std::optional<QString>& name, const std::optional<QString>& phone) {
    // The name wins even when a phone is also present; the phone shows only when there is no
    // usable name.
    if (present(name))
        return *name;
    if (present(phone))
        return *phone;
    return QStringLiteral("Walk-in");
}

} // namespace BillDetailTexts
