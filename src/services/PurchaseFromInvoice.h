#pragma once

#include "core/Json.h"
#include "domain/InvoiceDraftLine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Turns a reviewed supplier invoice into the request that records it as a purchase, and formats
// every date that the typed APIs put into a query or a body.
//
// The caller supplies all ids: the purchase id and the ids of new products must stay the same on
// every attempt to record one invoice, so that the server recognises a repeated request and does
// not add the stock twice.
class PurchaseFromInvoice {
public:
    // Gives the product id to send for a line that becomes a new product.
    using NewProductId = std::function<QString(const InvoiceDraftLine&)>;

    // "yyyy-MM-dd" of the local calendar date, the year zero-padded to four digits.
    [[nodiscard]] static QString ymd(QDate date);
    [[nodiscard]] static QString ymd(const QDateTime& dateTime);

    // Rupees as whole paise by Money::paise (so 1.005 gives 101). A value Money refuses (not finite,
    // or beyond its bounds) gives 0: a line carries no such figure.
    [[nodiscard]] static qint64 paise(double rupees);
    // A percentage as basis points, by Money::basisPoints (7.5 gives 750); 0 where Money refuses.
    [[nodiscard]] static qint64 basisPoints(double percent);

    // The body of AccountingApi::createPurchase; `newProductId` is asked only for lines that become
    // new products.
    [[nodiscard]] static Json body(const QString& deviceId, const QString& purchaseId, QDate invoiceDate,
                                   const QString& supplierInvoiceNo, const QList<InvoiceDraftLine>& lines,
                                   const NewProductId& newProductId, const QString& partyId,
                                   std::optional<qint64> invoiceScanId);

    // One purchase line. `newProductId` is used only when the line is not matched to a product.
    [[nodiscard]] static Json line(const InvoiceDraftLine& line, const QString& newProductId);
};
