/*
 * Fetches the server's profit report for a span of days and turns the answer into an ApiOutcome.
 * The query, path and current token are taken into locals before the request is awaited. A 200
 * answer with a readable body succeeds. A 200 answer that cannot be parsed fails with
 * kUnreadableReport. Any other answer fails with BillingApi's message for its status.
 */
#include "services/ReportsApi.h"

#include "services/BillingApi.h"
#include "services/PurchaseFromInvoice.h"

#include <utility>

ReportsApi::ReportsApi(ApiClientOptions options, ApiSession session)
    : m_api(std::move(options))
    , m_session(std::move(session)) {}

QCoro::Task<ApiOutcome<ProfitReport>> ReportsApi::profit(QDate from, QDate to) const {
    ApiQuery query;
    query.emplace_back(QStringLiteral("from"), PurchaseFromInvoice::ymd(from));
    query.emplace_back(QStringLiteral("to"), PurchaseFromInvoice::ymd(to));
    QString path = QStringLiteral("/reports/profit");
    QString token = m_session.currentToken();
    const ApiResponse response = co_await m_api.getResult(std::move(path), std::move(token), std::move(query),
                                                          ApiClient::kReportTimeout);
    // A 200 answer without a body is handled by the general failure path below.
    if (response.status == 200 && response.body) {
        if (std::optional<ProfitReport> report = ProfitReport::fromJson(*response.body))
            co_return ApiOutcome<ProfitReport>::success(std::move(*report));
        // The failure still carries status 200, so callers can tell a parse failure from a refused
        // request.
        co_return ApiOutcome<ProfitReport>::failure(200, kUnreadableReport);
    }
    co_return ApiOutcome<ProfitReport>::failure(response.status,
                                                BillingApi::errorMessage(response.status, response.body));
}
