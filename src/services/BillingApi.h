#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/Bill.h"
#include "data/models/BillPage.h"
#include "data/models/ShopProfile.h"
#include "services/ApiClient.h"
#include "services/ApiOutcome.h"
#include "services/ApiSession.h"
#include "services/BillResult.h"

#include <QDate>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The typed client of the bill and shop services. The composition root makes one, bound to the
// session: each call sends the current token and reports a refused one.
// Bodies are sent exactly as the caller built them: the bill cart makes the bill's id, and sending
// the same body again is what lets the server recognise a repeated save.
//
// Every call copies what it needs before it waits, so the object may be destroyed while its calls
// are still running. `errorMessage` is the one table of failure sentences that every typed API
// shares.
class BillingApi {
public:
    // `clock` supplies "now" for documents without a date and must outlive the object.
    BillingApi(ApiClientOptions options, ApiSession session, const Clock& clock);

    // The sentence for the user for a failed call: `status` 0 means no answer arrived, `body` is
    // the decoded answer when there was one.
    [[nodiscard]] static QString errorMessage(int status, const std::optional<Json>& body);

    // GET /shops/current.
    [[nodiscard]] QCoro::Task<ApiOutcome<ShopProfile>> shop() const;
    // PATCH /shops/current with `fields` unchanged; the value is the saved profile.
    [[nodiscard]] QCoro::Task<ApiOutcome<ShopProfile>> updateShop(Json fields) const;

    // One page (30 bills) of the bills list. Blank search text is not sent.
    [[nodiscard]] QCoro::Task<ApiOutcome<BillPage>> list(std::optional<QDate> from, std::optional<QDate> to,
                                                         QString search, bool dueOnly, int page) const;
    [[nodiscard]] QCoro::Task<ApiOutcome<Bill>> get(QString billId) const;

    // POST /bills (20 s). `body` carries the cart's bill id, the same on every attempt.
    [[nodiscard]] QCoro::Task<BillResult> create(Json body) const;
    // PATCH /bills/<id> (8 s) with the cart's body without `id`.
    [[nodiscard]] QCoro::Task<BillResult> update(QString billId, Json body) const;
    // POST /bills/<id>/cancel (20 s); a blank reason is not sent.
    [[nodiscard]] QCoro::Task<ApiOutcome<CancelledBill>> cancel(QString billId, QString deviceId,
                                                                QString reason) const;

private:
    ApiClient m_api;
    ApiSession m_session;
    const Clock* m_clock;
};
