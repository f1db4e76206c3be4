/*
 * Reads one unpaid bill or purchase offered when a payment is recorded. All fields are read before
 * the failure check, so a wrongly typed value anywhere gives none.
 */
#include "data/models/OpenDocument.h"

#include "data/models/AccountingJsonReader.h"

std::optional<OpenDocument> OpenDocument::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    OpenDocument document;
    // A missing type defaults to "bill", so isBill() holds unless the server names another type.
    document.type = r.textOr("type", QStringLiteral("bill"));
    document.id = r.textOrEmpty("id");
    document.number = r.textOrEmpty("number");
    document.date = r.dateOrNow("date", clock);
    document.outstandingPaise = r.integer("outstanding_paise");
    if (r.failed())
        return std::nullopt;
    return document;
}
