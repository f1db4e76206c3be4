#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/Bill.h"
#include "data/models/BillPage.h"
#include "data/models/ShopProfile.h"
#include "services/ApiClient.h"
#include "services/ApiOutcome.h"
#include "services/BillResult.h"

#include <QDate>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// Told the token of a request that the server refused with 401 (the same alias as ApiReading's).
using SessionRejectedHook = std::function<void(const QString& token)>;

// The typed client of the bill and shop services. Each screen makes its own and sets
// `onSessionRejected` (normally AuthService::sessionRejectedHook()) before its first call.
// Bodies are sent exactly as the caller built them: the bill cart makes the bill's id, and sending
// the same body again is what lets the server recognise a repeated save.
//
// Every call copies what it needs before it waits, so the object may be destroyed while its calls
// are still running. `errorMessage` is the one table of failure sentences that every typed API
// shares.
class BillingApi {
public:
    // `clock` supplies "now" for documents without a date and must outlive the object.
    BillingApi(ApiClientOptions options, const Clock& clock);

    SessionRejectedHook onSessionRejected;

    // The sentence for the user for a failed call: `status` 0 means no answer arrived, `body` is
    // the decoded answer when there was one.
    [[nodiscard]] static QString errorMessage(int status, const std::optional<Json>& body);

    // GET /shops/current.
    [[nodiscard]] QCoro::Task<ApiOutcome<ShopProfile>> shop(QString token) const;
    // PATCH /shops/current with `fields` unchanged; the value is the saved profile.
    [[nodiscard]] QCoro::Task<ApiOutcome<ShopProfile>> updateShop(QString token, Json fields) const;

    // One page (30 bills) of the bills list. Blank search text is not sent.
    [[nodiscard]] QCoro::Task<ApiOutcome<BillPage>> list(QString token, std::optional<QDate> from,
                                                         std::optional<QDate> to, QString search,
                                                         bool dueOnly, int page) const;
    [[nodiscard]] QCoro::Task<ApiOutcome<Bill>> get(QString token, QString billId) const;

    // POST /bills (20 s). `body` carries the cart's bill id, the same on every attempt.
    [[nodiscard]] QCoro::Task<BillResult> create(QString token, Json body) const;
    // PATCH /bills/<id> (8 s) with the cart's body without `id`.
    [[nodiscard]] QCoro::Task<BillResult> update(QString token, QString billId, Json body) const;
    // POST /bills/<id>/cancel (20 s); a blank reason is not sent.
    [[nodiscard]] QCoro::Task<ApiOutcome<CancelledBill>> cancel(QString token, QString billId,
                                                                QString deviceId, QString reason) const;

private:
    ApiClient m_api;
    const Clock* m_clock;
};
