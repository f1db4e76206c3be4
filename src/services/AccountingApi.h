#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/ApiPage.h"
#include "data/models/Ledger.h"
#include "data/models/Party.h"
#include "data/models/PartyPayment.h"
#include "data/models/PartyType.h"
#include "data/models/Purchase.h"
#include "data/models/PurchaseSummary.h"
#include "data/models/ReturnNote.h"
#include "services/ApiClient.h"
#include "services/ApiOutcome.h"
#include "services/ApiReading.h"
#include "services/ApiSession.h"
#include "services/DocResult.h"
#include "services/PartyDetail.h"

#include <QDate>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The typed client of the accounting services: parties and their ledgers, payments, supplier
// purchases, sale returns and returns to suppliers, and the monthly GST returns. Reads give an
// ApiOutcome, writes a DocResult that keeps the server's error code and whole answer on failure.
// The composition root makes one, bound to the session: each call sends the current token.
//
// Write bodies are sent exactly as the screens built them, ids and nulls included: a new party,
// payment, purchase or return carries an id made on the device, the same on every attempt, so that
// the server recognises a repeated request and answers `replayed`. Every call copies what it needs
// before it waits, so the object may be destroyed while its calls are still running.
class AccountingApi {
public:
    // `clock` supplies "now" for documents without a date and must outlive the object.
    AccountingApi(ApiClientOptions options, ApiSession session, const Clock& clock);

    // The first page of parties, `perPage` long; blank search text is not sent.
    [[nodiscard]] QCoro::Task<ApiOutcome<ApiPage<Party>>>
    parties(std::optional<QString> search, std::optional<PartyType> type, int perPage = 50) const;
    [[nodiscard]] QCoro::Task<ApiOutcome<PartyDetail>> party(QString partyId) const;
    [[nodiscard]] QCoro::Task<ApiOutcome<Ledger>> ledger(QString partyId, std::optional<QDate> from,
                                                         std::optional<QDate> to) const;
    // POST /parties (20 s) without an id, PATCH /parties/<id> (8 s) with one.
    [[nodiscard]] QCoro::Task<DocResult<Party>> saveParty(Json fields, std::optional<QString> partyId) const;
    // Succeeds (value true) on status 200 whatever the body.
    [[nodiscard]] QCoro::Task<DocResult<bool>> deleteParty(QString partyId) const;

    [[nodiscard]] QCoro::Task<DocResult<PartyPayment>> recordPayment(Json body) const;
    // Posts {"reason": ...}, or the empty object for a blank reason.
    [[nodiscard]] QCoro::Task<DocResult<PartyPayment>> cancelPayment(QString paymentId, QString reason) const;

    [[nodiscard]] QCoro::Task<ApiOutcome<ApiPage<PurchaseSummary>>> purchases(std::optional<QDate> from,
                                                                              int page, QString search) const;
    [[nodiscard]] QCoro::Task<ApiOutcome<Purchase>> purchase(QString purchaseId) const;
    // `body` as PurchaseFromInvoice::body makes it.
    [[nodiscard]] QCoro::Task<DocResult<Purchase>> createPurchase(Json body) const;
    [[nodiscard]] QCoro::Task<DocResult<Purchase>> cancelPurchase(QString purchaseId, QString deviceId,
                                                                  QString reason) const;

    // A sale return (credit note) when `sale`, else a return to the supplier (debit note).
    [[nodiscard]] QCoro::Task<DocResult<ReturnNote>> createReturn(Json body, bool sale) const;
    [[nodiscard]] QCoro::Task<ApiOutcome<ReturnNote>> note(QString noteId, bool sale) const;

    // GSTR-1 when `gstr1`, else GSTR-3B, of `month` ("yyyy-MM"); the whole answer object, unread.
    [[nodiscard]] QCoro::Task<ApiOutcome<Json>> gstReport(QString month, bool gstr1) const;

private:
    ApiClient m_api;
    ApiSession m_session;
    const Clock* m_clock;
};
