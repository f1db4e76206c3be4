#pragma once

#include "domain/InvoiceDraftLine.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The sentences of one line under review, as its card and the line editor show them. Pure: the same
// line gives the same texts, so a card can be redrawn from its line alone.
class InvoiceLineTexts {
public:
    InvoiceLineTexts() = delete;

    // 12.5 reads "12.5", 7 reads "7", 2.25 reads "2.25": no decimals when whole, else two with the
    // trailing zeros removed.
    [[nodiscard]] static QString pct(double value);

    // The matched product's name (unless the line is a new product), else the line's name, else "No name".
    [[nodiscard]] static QString title(const InvoiceDraftLine& line);
    // "On the bill: <name>" when the matched product is named otherwise (case ignored); else empty.
    [[nodiscard]] static QString onBill(const InvoiceDraftLine& line);
    [[nodiscard]] static bool isNewMedicine(const InvoiceDraftLine& line);
    // "New medicine" or "New batch".
    [[nodiscard]] static QString pill(const InvoiceDraftLine& line);
    // "Batch B12 · Exp 31 Aug 2027", with "—" for what is missing.
    [[nodiscard]] static QString batchLine(const InvoiceDraftLine& line);
    // "Qty 10 + 2 free · pack 10 x 10 → 120 Tablets".
    [[nodiscard]] static QString quantityLine(const InvoiceDraftLine& line);
    // "MRP ₹35 · Rate ₹28.50 (−5%) · GST 12%".
    [[nodiscard]] static QString priceLine(const InvoiceDraftLine& line);
    // "Per strip of 15: MRP ₹52.50 · cost ₹42" when the stored prices cover another pack than the
    // bill's; else empty.
    [[nodiscard]] static QString perPackLine(const InvoiceDraftLine& line);
    // The warnings at `now`, then "Batch already in stock" for a duplicate.
    [[nodiscard]] static QStringList notes(const InvoiceDraftLine& line, const QDateTime& now,
                                           bool duplicate);
    // The editor's summary: "Adds 100 Tablets · MRP ₹35 · cost ₹28.50 per tablets".
    [[nodiscard]] static QString summary(const InvoiceDraftLine& line);
};
