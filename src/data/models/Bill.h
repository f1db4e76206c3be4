#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/BillItem.h"
#include "data/models/BillTaxRow.h"
#include "data/models/NoteRef.h"
#include "data/models/PaymentMode.h"
#include "data/models/SellerDetails.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// A sales bill as the server returns it; never stored on the device. Besides the server's figures
// it answers the display rules that the bill screens, the invoice PDF and the shared bill summary
// agree on.
struct Bill {
    QString id;
    QString invoiceNo;
    QDateTime billDate; // now when the server sent none
    std::optional<QDateTime> createdAt;
    QString status = QStringLiteral("final"); // "cancelled" for a cancelled bill
    PaymentMode paymentMode;
    std::optional<QString> partyId;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerGstin;
    std::optional<QString> customerStateCode;
    std::optional<QString> customerAddress;
    std::optional<QString> placeOfSupply; // a two-digit GST state code
    bool isInterState = false;
    SellerDetails seller;
    qint64 subtotalPaise = 0;
    qint64 discountPaise = 0;
    qint64 taxablePaise = 0;
    qint64 cgstPaise = 0;
    qint64 sgstPaise = 0;
    qint64 igstPaise = 0;
    qint64 roundOffPaise = 0;
    qint64 totalPaise = 0;
    std::optional<QDateTime> cancelledAt;
    std::optional<QString> cancelReason;
    QList<BillItem> items;
    QList<BillTaxRow> taxSummary;
    QList<NoteRef> returns;
    qint64 paidPaise = 0;
    qint64 balancePaise = 0;
    qint64 receivedPaise = 0;
    std::optional<PaymentMode> receivedMode;
    std::optional<QDateTime> editedAt;

    [[nodiscard]] bool isCancelled() const { return status == QLatin1String("cancelled"); }
    // Not cancelled and at least one paisa still due.
    [[nodiscard]] bool hasBalance() const { return !isCancelled() && balancePaise >= 1; }

    // The short label of how the bill was paid: the mode's label, or for a credit bill "Credit",
    // "Paid" or "Part paid".
    [[nodiscard]] QString paymentLabel() const;
    // "Cancelled", "Paid", "Paid · UPI", "Credit - to be paid" or "Part paid · ₹50.00 due".
    [[nodiscard]] QString paymentStatus() const;
    // ("Paid", amount) and ("Balance due", amount) while a balance is due; else empty.
    [[nodiscard]] QList<std::pair<QString, QString>> balanceLines() const;
    // "29 - Karnataka"; none without a place of supply.
    [[nodiscard]] std::optional<QString> placeOfSupplyLabel() const;
    // Not cancelled and some line still has units that were not returned.
    [[nodiscard]] bool canReturn() const;
    // Not cancelled and nothing returned against it yet.
    [[nodiscard]] bool canEdit() const;

    // None when a value has the wrong JSON type (a list element that is not an object included).
    [[nodiscard]] static std::optional<Bill> fromJson(const Json& json, const Clock& clock);
};

// The payment status text of a bill; see Bill::paymentStatus.
[[nodiscard]] QString paymentStatusOf(qint64 balancePaise, bool cancelled, PaymentMode mode,
                                      qint64 paidPaise);
