#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One supplier bill uploaded to the server's invoice reader, as the server last reported it. The server
// moves a scan from "queued" through "processing" to "done" (with the read invoice in `result`) or
// "failed" (with `error`, and `canRetry` when another attempt may help).
struct InvoiceScan {
    qint64 id = 0;
    QString status = QStringLiteral("failed");
    std::optional<QString> error;
    // The read invoice, for InvoiceDraftMapper::fromResult.
    std::optional<Json> result;
    // The reading service was busy; the server keeps trying by itself.
    bool retrying = false;
    bool canRetry = false;
    std::optional<QString> fileName;
    std::optional<QString> supplierName;
    std::optional<QString> invoiceNo;
    std::optional<qint64> itemsCount;
    std::optional<QDateTime> createdAt; // local time

    [[nodiscard]] bool isDone() const { return status == QLatin1String("done"); }
    [[nodiscard]] bool isFailed() const { return status == QLatin1String("failed"); }
    // Neither done nor failed: "queued", "processing" or a status this version does not know.
    [[nodiscard]] bool isPending() const { return !isDone() && !isFailed(); }

    // Never fails: a missing key, or one of another JSON type, reads as its default (an empty text as
    // none, a scan without a status as failed).
    [[nodiscard]] static InvoiceScan fromJson(const Json& json);
};
