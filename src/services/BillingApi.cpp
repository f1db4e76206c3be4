/*
 * Wraps the server's shop and bill endpoints. Each request method copies the session's rejection
 * hook and current token, awaits the ApiClient call, and passes the answer to
 * ApiReading::checkSession before reading it into an ApiOutcome or a BillResult. errorMessage
 * chooses the sentence shown to the user from the status and the body. billResult sorts the
 * answers to saving and editing a bill into a created bill or a refusal with its lines. The clock
 * is captured by pointer into the parsing lambdas, so it must outlive any pending request.
 */
#include "services/BillingApi.h"

#include "services/ApiReading.h"
#include "services/PurchaseFromInvoice.h"

#include <utility>

namespace {

// Text is returned without its quotes. Any other value is dumped as compact JSON with invalid
// UTF-8 replaced rather than thrown on, so 5 becomes "5".
QString textOf(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace

// Status 0 and 401 get fixed sentences whatever the body says. Otherwise the first message of the
// first entry under "errors" wins, then a non-empty "message", then a generic sentence such as
// "Something went wrong (error 500). Please try again."
QString BillingApi::errorMessage(int status, const std::optional<Json>& body) {
    if (status == 0)
        return QStringLiteral("No internet connection.");
    if (status == 401)
        return QStringLiteral("Your session has expired. Please log in again.");
    if (body && body->is_object()) {
        const auto errors = body->find("errors");
        if (errors != body->end() && errors->is_object() && !errors->empty()) {
            const Json& first = errors->begin().value();
            // Used only when that first entry is a non-empty array; anything else falls through to
            // "message".
            if (first.is_array() && !first.empty())
                return textOf(first.front());
        }
        const auto message = body->find("message");
        if (message != body->end() && message->is_string() && !message->get_ref<const std::string&>().empty())
            return QString::fromStdString(message->get<std::string>());
    }
    return QStringLiteral("Something went wrong (error %1). Please try again.").arg(status);
}

namespace {

bool isTrue(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// Answers none when "error" is missing or is not text. The comparisons in billResult are then
// false, so no refusal is recorded.
std::optional<QString> errorCode(const Json& body) {
    const auto it = body.find("error");
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The refused lines under `lines`; none when one of them cannot be read.
template <typename Line> std::optional<QList<Line>> refusedLines(const Json& body) {
    QList<Line> lines;
    const auto it = body.find("lines");
    // A missing or null "lines" yields an empty list, so the refusal is still recorded with no
    // lines. A non-array "lines", or a single unreadable line, yields none, and the refusal stays
    // std::monostate.
    if (it == body.end() || it->is_null())
        return lines;
    if (!it->is_array())
        return std::nullopt;
    for (const Json& element : *it) {
        std::optional<Line> line = Line::fromJson(element);
        if (!line)
            return std::nullopt;
        lines.append(std::move(*line));
    }
    return lines;
}

// Starts from a failure carrying the status and its user sentence. Status 0 returns at once, and a
// missing body is read as an empty object so that the lookups below are safe.
BillResult billResult(const ApiResponse& response, const Clock& clock) {
    BillResult failed;
    failed.status = response.status;
    failed.message = BillingApi::errorMessage(response.status, response.body);
    if (response.status == 0)
        return failed;
    const Json body = response.body.value_or(Json::object());
    const std::optional<QString> error = errorCode(body);

    // Both 200 and 201 count as saved, and the result's status is set to 200. If the "bill" object
    // is missing or cannot be parsed, the answer is a failure carrying the server's success
    // status.
    if (response.status == 200 || response.status == 201) {
        const auto bill = body.find("bill");
        if (bill == body.end() || !bill->is_object())
            return failed;
        std::optional<Bill> parsed = Bill::fromJson(*bill, clock);
        if (!parsed)
            return failed;
        BillResult created;
        created.value = BillCreated{std::move(*parsed), batchStockFromAnswer(body), isTrue(body, "replayed")};
        created.status = 200;
        return created;
    }
    // A refusal is recorded only for these status and code pairs. Any other 409 or 422 keeps its
    // message with refused left as std::monostate.
    if (response.status == 409 && error == QLatin1String("price_changed")) {
        if (std::optional<QList<StalePrice>> prices = refusedLines<StalePrice>(body))
            failed.refused = BillPricesChanged{std::move(*prices)};
    } else if (response.status == 422 && error == QLatin1String("insufficient_stock")) {
        if (std::optional<QList<StockShort>> shorts = refusedLines<StockShort>(body))
            failed.refused = BillStockShort{std::move(*shorts)};
    } else if (response.status == 422 && error == QLatin1String("batch_unavailable")) {
        if (std::optional<QList<UnavailableBatch>> batches = refusedLines<UnavailableBatch>(body))
            failed.refused = BillBatchesUnavailable{std::move(*batches)};
    }
    return failed;
}

} // namespace

BillingApi::BillingApi(ApiClientOptions options, ApiSession session, const Clock& clock)
    : m_api(std::move(options))
    , m_session(std::move(session))
    , m_clock(&clock) {}

QCoro::Task<ApiOutcome<ShopProfile>> BillingApi::shop() const {
    // Copied before the await, so checkSession receives the token this request was actually sent
    // with, even if the session changes while it is in flight.
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const ApiResponse response = co_await m_api.currentShop(token);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::keyed<ShopProfile>(response, "shop", &ShopProfile::fromJson);
}

QCoro::Task<ApiOutcome<ShopProfile>> BillingApi::updateShop(Json fields) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const ApiResponse response = co_await m_api.updateShop(token, std::move(fields));
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::keyed<ShopProfile>(response, "shop", &ShopProfile::fromJson);
}

QCoro::Task<ApiOutcome<BillPage>> BillingApi::list(std::optional<QDate> from, std::optional<QDate> to,
                                                   QString search, bool dueOnly, int page) const {
    // Query order is from, to, q, due, page, per_page. The search is trimmed and sent only when it
    // is not blank, and "due" is sent only when dueOnly is set. For example, dueOnly with search "
    // ab " and page 2 gives q=ab, due=1, page=2, per_page=30.
    ApiQuery query;
    if (from)
        query.emplace_back(QStringLiteral("from"), PurchaseFromInvoice::ymd(*from));
    if (to)
        query.emplace_back(QStringLiteral("to"), PurchaseFromInvoice::ymd(*to));
    const QString q = search.trimmed();
    if (!q.isEmpty())
        query.emplace_back(QStringLiteral("q"), q);
    if (dueOnly)
        query.emplace_back(QStringLiteral("due"), QStringLiteral("1"));
    query.emplace_back(QStringLiteral("page"), QString::number(page));
    query.emplace_back(QStringLiteral("per_page"), QStringLiteral("30"));

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    // Copied into the frame so the lambda reads the pointer itself rather than a member of this
    // object after the await.
    const Clock* clock = m_clock;
    const ApiResponse response = co_await m_api.getResult(QStringLiteral("/bills"), token, std::move(query));
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::wholeBody<BillPage>(
        response, [clock](const Json& json) { return BillPage::fromJson(json, *clock); });
}

QCoro::Task<ApiOutcome<Bill>> BillingApi::get(QString billId) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    // The id goes through ApiClient::pathSegment before it is joined into the route.
    QString route = QStringLiteral("/bills/") + ApiClient::pathSegment(billId);
    const ApiResponse response = co_await m_api.getResult(std::move(route), token);
    ApiReading::checkSession(hook, token, response);
    co_return ApiReading::keyed<Bill>(response, "bill",
                                      [clock](const Json& json) { return Bill::fromJson(json, *clock); });
}

QCoro::Task<BillResult> BillingApi::create(Json body) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    // Creating a bill and cancelling one both pass ApiClient::kDocumentWriteTimeout, while update
    // passes no timeout of its own.
    const ApiResponse response = co_await m_api.postResult(QStringLiteral("/bills"), std::move(body), token,
                                                           ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return billResult(response, *clock);
}

QCoro::Task<BillResult> BillingApi::update(QString billId, Json body) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = QStringLiteral("/bills/") + ApiClient::pathSegment(billId);
    const ApiResponse response = co_await m_api.patchResult(std::move(route), std::move(body), token);
    ApiReading::checkSession(hook, token, response);
    co_return billResult(response, *clock);
}

QCoro::Task<ApiOutcome<CancelledBill>> BillingApi::cancel(QString billId, QString deviceId,
                                                          QString reason) const {
    // The reason is trimmed and left out when blank. device_id is always sent.
    Json body = Json::object();
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty())
        body["reason"] = trimmed.toStdString();
    body["device_id"] = deviceId.toStdString();

    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    const Clock* clock = m_clock;
    QString route = QStringLiteral("/bills/") + ApiClient::pathSegment(billId) + QStringLiteral("/cancel");
    const ApiResponse response =
        co_await m_api.postResult(std::move(route), std::move(body), token, ApiClient::kDocumentWriteTimeout);
    ApiReading::checkSession(hook, token, response);
    ApiOutcome<Bill> read = ApiReading::keyed<Bill>(
        response, "bill", [clock](const Json& json) { return Bill::fromJson(json, *clock); });
    // Any failure to read the bill passes on its status, and its message or an empty text.
    if (!read.value)
        co_return ApiOutcome<CancelledBill>::failure(read.status, read.message.value_or(QString()));
    // The stock figures come from the body's "batches" list, which sits beside "bill".
    co_return ApiOutcome<CancelledBill>::success(
        CancelledBill{std::move(*read.value), batchStockFromAnswer(*response.body)});
}
