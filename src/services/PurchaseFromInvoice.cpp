/*
 * Builds the JSON body that records a reviewed invoice as a purchase, plus the date and money
 * conversions it and other callers use. body adds the header fields and one line per draft through
 * line, asking the caller's callback for a product id only where a line matched no product. line
 * writes the product fields for such lines and converts amounts to paise and basis points, turning
 * values Money refuses into 0.
 */
#include "services/PurchaseFromInvoice.h"

#include "core/Money.h"

#include <iterator>

namespace {

// QString::toStdString gives UTF-8, the form the JSON strings take.
std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QString PurchaseFromInvoice::ymd(QDate date) {
    const int year = date.year();
    // Years 0 to 9999 of valid dates are written digit by digit, so a year of 987 comes out as
    // 0987. Any other date goes through the padded arg formatting, which keeps every digit of a
    // longer year.
    if (date.isValid() && year >= 0 && year <= 9999) {
        // Reports write one for every row: straight into the text.
        const char16_t text[] = {char16_t(u'0' + year / 1000),
                                 char16_t(u'0' + year / 100 % 10),
                                 char16_t(u'0' + year / 10 % 10),
                                 char16_t(u'0' + year % 10),
                                 u'-',
                                 char16_t(u'0' + date.month() / 10),
                                 char16_t(u'0' + date.month() % 10),
                                 u'-',
                                 char16_t(u'0' + date.day() / 10),
                                 char16_t(u'0' + date.day() % 10)};
        return QString(reinterpret_cast<const QChar*>(text), std::size(text));
    }
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString PurchaseFromInvoice::ymd(const QDateTime& dateTime) {
    // The value is converted to local time first, so the day is the local calendar day rather than
    // the UTC one.
    return ymd(dateTime.toLocalTime().date());
}

qint64 PurchaseFromInvoice::paise(double rupees) {
    return Money::paise(rupees).value_or(0);
}

qint64 PurchaseFromInvoice::basisPoints(double percent) {
    return Money::basisPoints(percent).value_or(0);
}

Json PurchaseFromInvoice::body(const QString& deviceId, const QString& purchaseId, QDate invoiceDate,
                               const QString& supplierInvoiceNo, const QList<InvoiceDraftLine>& lines,
                               const NewProductId& newProductId, const QString& partyId,
                               std::optional<qint64> invoiceScanId) {
    Json out = Json::object();
    out["id"] = utf8(purchaseId);
    out["device_id"] = utf8(deviceId);
    out["party_id"] = utf8(partyId);
    out["supplier_invoice_no"] = utf8(supplierInvoiceNo.trimmed());
    out["invoice_date"] = utf8(ymd(invoiceDate));
    // A missing scan id is sent as an explicit null rather than left out.
    out["invoice_scan_id"] = invoiceScanId ? Json(*invoiceScanId) : Json(nullptr);
    Json purchaseLines = Json::array();
    for (const InvoiceDraftLine& draft : lines) {
        // Matched lines pass an empty id, which line ignores. The callback runs once per unmatched
        // line, in line order.
        const QString productId = draft.matched() == nullptr ? newProductId(draft) : QString();
        purchaseLines.push_back(line(draft, productId));
    }
    out["lines"] = std::move(purchaseLines);
    return out;
}

Json PurchaseFromInvoice::line(const InvoiceDraftLine& line, const QString& newProductId) {
    const ProductStock* matched = line.matched();
    Json out = Json::object();
    out["product_id"] = utf8(matched != nullptr ? matched->productId() : newProductId);
    if (matched == nullptr) {
        Json product = Json::object();
        product["name"] = utf8(line.name.trimmed());
        if (const QString manufacturer = line.manufacturer.trimmed(); !manufacturer.isEmpty())
            product["manufacturer"] = utf8(manufacturer);
        product["unit"] = utf8(line.stockUnit());
        product["pack_size"] = line.unitsPerPack;
        // New products always go in as uncategorised; a blank manufacturer or barcode is left out
        // rather than sent empty.
        product["category"] = "Uncategorised";
        if (const QString barcode = line.barcode.trimmed(); !barcode.isEmpty())
            product["barcode"] = utf8(barcode);
        out["product"] = std::move(product);
    }
    if (const QString batchNo = line.batchNo.trimmed(); !batchNo.isEmpty())
        out["batch_no"] = utf8(batchNo);
    // A reviewed line always has an expiry; null keeps a slip visible to the server's validation.
    out["expiry_date"] = line.expiry ? Json(utf8(ymd(*line.expiry))) : Json(nullptr);
    if (line.mfgDate)
        out["mfg_date"] = utf8(ymd(*line.mfgDate));
    out["qty"] = line.quantity;
    out["free_qty"] = line.freeQuantity;
    // The line's pack count applies only to lines counted in pieces, and other lines send 1. The
    // new product's pack_size above keeps unitsPerPack either way.
    out["units_per_pack"] = line.countsPieces() ? line.unitsPerPack : 1;
    out["rate_paise"] = paise(line.rate);
    out["mrp_paise"] = paise(line.mrp);
    out["discount_bp"] = basisPoints(line.discountPercent);
    if (line.gstPercent)
        out["gst_rate_bp"] = basisPoints(*line.gstPercent);
    if (const QString hsn = line.hsn.trimmed(); !hsn.isEmpty())
        out["hsn"] = utf8(hsn);
    return out;
}
