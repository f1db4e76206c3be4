/*
 * Client for the accounting endpoints: parties and their ledgers, payments, purchases, returns and
 * GST reports. Every method keeps the same order: copy the session's rejection hook and current
 * token before the first co_await, send one request through m_api, pass the response with that
 * same token to ApiReading::checkSession, then decode. Reads give ApiOutcome and writes give
 * DocResult. Dated documents are decoded with the Clock given at construction through withClock.
 * Only the clock's address is kept, so the clock must outlive this object and every pending
 * request.
 */
#include "services/AccountingApi.h"

#include "data/models/AccountingJsonReader.h"
#include "services/PurchaseFromInvoice.h"

#include <utility>

namespace {

// Only gstReport passes this timeout. The other reads use getResult's default.
constexpr ApiClient::Duration kGstReturnTimeout{20000};

// The id goes through ApiClient::pathSegment, while the prefix and suffix are used as given. For
// example, path("/parties/", id, "/ledger") gives the ledger route.
QString path(const char* prefix, const QString& id, const char* suffix = "") {
    return QLatin1String(prefix) + ApiClient::pathSegment(id) + QLatin1String(suffix);
}

// Reads a dated document with the API's clock.
template <typename T> auto withClock(const Clock* clock) {
    // Captures the pointer by value, so the decoder does not depend on this object. The Clock it
    // points to must still be alive when the decoder runs.
    return [clock](const Json& json) {
        return T::fromJson(json, *clock);
    };
}

} // namespace

AccountingApi::AccountingApi(ApiClientOptions options, ApiSession session, const Clock& clock)
    : m_api(std::move(options))
    , m_session(std::move(session))
    , m_clock(&clock) {}

QCoro::Task<ApiOutcome<ApiPage<Party>>>
AccountingApi::parties(std::optional<QString> search, std::optional<PartyType> type, int perPage) const {
    // The query goes out in the order type, q, page, per_page. A search that is empty or only
    // whitespace sends no q, and page is always 1.
    ApiQuery query;
    if (type)
        query.emplace_back(QStringLiteral("type"), type->name());
    if (search) {
        const QString q = search->trimmed();
        if (!q.isEmpty())
            query.emplace_back(QStringLiteral("q"), q);
    }
    query.emplace_back(QStringLiteral("page"), QStringLiteral("1"));
    query.emplace_back(QStringLiteral("per_page"), QString::number(perPage));

    // The hook and token are copied before the await, so the session check concerns the token
    // actually sent, even if the session's token changes while the request is in flight.
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const ApiResponse response =
        co_await m_api.getResult(QStringLiteral("/parties"), token, std::move(query));
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::wholeBody<ApiPage<Party>>(
        response, [](const Json& json) { return ApiPage<Party>::fromJson(json, &Party::fromJson); });
}

QCoro::Task<ApiOutcome<PartyDetail>> AccountingApi::party(QString partyId) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = path("/parties/", partyId);
    const ApiResponse response = co_await m_api.getResult(std::move(route), token);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::keyed<PartyDetail>(
        response, "party", [&response, clock](const Json& object) -> std::optional<PartyDetail> {
            std::optional<Party> party = Party::fromJson(object);
            if (!party)
                return std::nullopt;
            AccountingJsonReader r(*response.body);
            QList<OpenDocument> open = r.objectList("open_documents", withClock<OpenDocument>(clock));
            // A malformed open_documents list drops the whole detail, rather than giving a party
            // with a partial list.
            if (r.failed())
                return std::nullopt;
            return PartyDetail{std::move(*party), std::move(open)};
        });
}

QCoro::Task<ApiOutcome<Ledger>> AccountingApi::ledger(QString partyId, std::optional<QDate> from,
                                                      std::optional<QDate> to) const {
    ApiQuery query;
    // Each bound is sent as ymd text only when given, so an absent date leaves that side open.
    if (from)
        query.emplace_back(QStringLiteral("from"), PurchaseFromInvoice::ymd(*from));
    if (to)
        query.emplace_back(QStringLiteral("to"), PurchaseFromInvoice::ymd(*to));

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = path("/parties/", partyId, "/ledger");
    const ApiResponse response = co_await m_api.getResult(std::move(route), token, std::move(query));
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::wholeBody<Ledger>(response, withClock<Ledger>(clock));
}

QCoro::Task<DocResult<Party>> AccountingApi::saveParty(Json fields, std::optional<QString> partyId) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    ApiResponse response;
    // With an id, the existing party is patched, and the PATCH passes no timeout argument. Without
    // an id, a new party is posted with the document-write timeout. Both answers are read from
    // "party".
    if (partyId) {
        QString route = path("/parties/", *partyId);
        response = co_await m_api.patchResult(std::move(route), std::move(fields), token);
    } else {
        response = co_await m_api.postResult(QStringLiteral("/parties"), std::move(fields), token,
                                             ApiClient::kDocumentWriteTimeout);
    }
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::document<Party>(response, "party", &Party::fromJson);
}

QCoro::Task<DocResult<bool>> AccountingApi::deleteParty(QString partyId) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    QString route = path("/parties/", partyId);
    const ApiResponse response = co_await m_api.deleteResult(std::move(route), token);
    ApiReading::checkSession(hook, token, response);
    // Only status 200 counts as deleted. Any other status, 204 included, goes to failedDocument.
    if (response.status == 200)
        co_return DocResult<bool>::success(true, false);
    co_return ApiReading::failedDocument<bool>(response);
}

QCoro::Task<DocResult<PartyPayment>> AccountingApi::recordPayment(Json body) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    const ApiResponse response = co_await m_api.postResult(QStringLiteral("/payments"), std::move(body),
                                                           token, ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::document<PartyPayment>(response, "payment", withClock<PartyPayment>(clock));
}

QCoro::Task<DocResult<PartyPayment>> AccountingApi::cancelPayment(QString paymentId, QString reason) const {
    // The body is always an object. A reason that is only whitespace sends {}.
    Json body = Json::object();
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty())
        body["reason"] = trimmed.toStdString();

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = path("/payments/", paymentId, "/cancel");
    const ApiResponse response =
        co_await m_api.postResult(std::move(route), std::move(body), token, ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::document<PartyPayment>(response, "payment", withClock<PartyPayment>(clock));
}

QCoro::Task<ApiOutcome<ApiPage<PurchaseSummary>>> AccountingApi::purchases(std::optional<QDate> from,
                                                                           int page, QString search) const {
    ApiQuery query;
    if (from)
        query.emplace_back(QStringLiteral("from"), PurchaseFromInvoice::ymd(*from));
    // A whitespace-only search sends no q. The page is sent as given, with no per_page.
    const QString q = search.trimmed();
    if (!q.isEmpty())
        query.emplace_back(QStringLiteral("q"), q);
    query.emplace_back(QStringLiteral("page"), QString::number(page));

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    const ApiResponse response =
        co_await m_api.getResult(QStringLiteral("/purchases"), token, std::move(query));
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::wholeBody<ApiPage<PurchaseSummary>>(response, [clock](const Json& json) {
        return ApiPage<PurchaseSummary>::fromJson(json, withClock<PurchaseSummary>(clock));
    });
}

QCoro::Task<ApiOutcome<Purchase>> AccountingApi::purchase(QString purchaseId) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = path("/purchases/", purchaseId);
    const ApiResponse response = co_await m_api.getResult(std::move(route), token);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::keyed<Purchase>(response, "purchase", withClock<Purchase>(clock));
}

QCoro::Task<DocResult<Purchase>> AccountingApi::createPurchase(Json body) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    const ApiResponse response = co_await m_api.postResult(QStringLiteral("/purchases"), std::move(body),
                                                           token, ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::document<Purchase>(response, "purchase", withClock<Purchase>(clock));
}

QCoro::Task<DocResult<Purchase>> AccountingApi::cancelPurchase(QString purchaseId, QString deviceId,
                                                               QString reason) const {
    Json body = Json::object();
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty())
        body["reason"] = trimmed.toStdString();
    // device_id is always sent, even when it is empty.
    body["device_id"] = deviceId.toStdString();

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = path("/purchases/", purchaseId, "/cancel");
    const ApiResponse response =
        co_await m_api.postResult(std::move(route), std::move(body), token, ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::document<Purchase>(response, "purchase", withClock<Purchase>(clock));
}

QCoro::Task<DocResult<ReturnNote>> AccountingApi::createReturn(Json body, bool sale) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    // sale picks both the route and the response key: "/sale-returns" with "sale_return",
    // otherwise "/purchase-returns" with "purchase_return".
    QString route = sale ? QStringLiteral("/sale-returns") : QStringLiteral("/purchase-returns");
    const ApiResponse response =
        co_await m_api.postResult(std::move(route), std::move(body), token, ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::document<ReturnNote>(response, sale ? "sale_return" : "purchase_return",
                                               withClock<ReturnNote>(clock));
}

QCoro::Task<ApiOutcome<ReturnNote>> AccountingApi::note(QString noteId, bool sale) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    // The same sale flag chooses the route prefix and the key, matching createReturn.
    QString route = path(sale ? "/sale-returns/" : "/purchase-returns/", noteId);
    const ApiResponse response = co_await m_api.getResult(std::move(route), token);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::keyed<ReturnNote>(response, sale ? "sale_return" : "purchase_return",
                                            withClock<ReturnNote>(clock));
}

QCoro::Task<ApiOutcome<Json>> AccountingApi::gstReport(QString month, bool gstr1) const {
    ApiQuery query;
    query.emplace_back(QStringLiteral("month"), month);

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    // gstr1 picks the GSTR-1 route. Otherwise the request goes to the GSTR-3B route, with the
    // month sent verbatim.
    QString route = gstr1 ? QStringLiteral("/gst/gstr1") : QStringLiteral("/gst/gstr3b");
    const ApiResponse response =
        co_await m_api.getResult(std::move(route), token, std::move(query), kGstReturnTimeout);
    ApiReading::checkSession(hook, token, response);
    // The body is returned as raw JSON, with no decoding beyond what wholeBody does.
    co_return ApiReading::wholeBody<Json>(response, [](const Json& json) { return json; });
}
