/*
 * Runs the trial REST server on top of FakeServer. Each registered route gets a lambda that calls
 * Impl::dispatch under the single mutex. dispatch first takes any fault set for that route's
 * method and pattern. Otherwise run builds a Call, captures the regex groups as params, turns the
 * bearer token into an account for Account routes, and runs the handler. When a handler marks the
 * call changed, the account's books are settled and the store is written to its SQLite file. The
 * constructor loads, seeds and grows the state before any route is registered.
 */
#include "support/trial/TrialServer.h"

#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialGrowth.h"
#include "support/trial/TrialRoutes.h"
#include "support/trial/TrialSeed.h"
#include "support/trial/TrialStore.h"

#include "domain/Gstin.h"

#include <map>
#include <mutex>
#include <regex>
#include <stdexcept>

namespace trial {

namespace {

// Returns the text after "Bearer ", or an empty string when the header is absent or starts
// differently. The comparison is case-sensitive, so "bearer x" yields an empty token, which no
// account matches.
std::string bearerToken(const RecordedRequest& request) {
    const std::optional<std::string> header = request.header("Authorization");
    constexpr std::string_view kPrefix = "Bearer ";
    if (!header || header->compare(0, kPrefix.size(), kPrefix) != 0)
        return {};
    return header->substr(kPrefix.size());
}

} // namespace

// Parses without throwing (no callback, exceptions off), so malformed text becomes a discarded
// value, which is not an object. Handlers therefore always get an object: both "[1]" and "oops"
// come back as {}.
Json Call::body() const {
    Json json = Json::parse(request.body, nullptr, false);
    return json.is_object() ? json : Json::object();
}

// Routes keep the order they were added in, and the constructor registers them with FakeServer in
// that order.
void RouteTable::add(std::string method, std::string pattern, Access access, Handler handler) {
    m_routes.push_back({std::move(method), std::move(pattern), access, std::move(handler)});
}

FakeReply message(int status, const std::string& text) {
    return FakeReply::json(status, Json{{"message", text}});
}

// Builds the 422 body. Each field maps to a one-element array of its text, and the top-level
// message repeats the first pair's text. For example {{"name","Required."}} gives message
// "Required." and errors {"name":["Required."]}. A field named twice keeps its last text, and no
// pairs at all give the generic message.
FakeReply invalid(const std::vector<std::pair<std::string, std::string>>& fieldErrors) {
    Json errors = Json::object();
    for (const auto& [field, text] : fieldErrors)
        errors[field] = Json::array({text});
    return FakeReply::json(422, Json{{"message", fieldErrors.empty() ? std::string("The data is invalid.")
                                                                     : fieldErrors.front().second},
                                     {"errors", std::move(errors)}});
}

// Gives nullopt both for a missing key and for a value that is not a string, so callers cannot
// tell those two apart.
std::optional<std::string> textField(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Has three outcomes. An empty string means no GSTIN: the key is missing, null, or only spaces.
// nullopt means the value is unusable: not a string, or failing Gstin::isValid. Otherwise it
// returns the trimmed text. Trimming happens before validation, so " X " is checked as "X".
std::optional<std::string> gstinField(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::string();
    if (!it->is_string())
        return std::nullopt;
    const QString gstin = QString::fromStdString(it->get<std::string>()).trimmed();
    if (gstin.isEmpty())
        return std::string();
    if (!Gstin::isValid(gstin))
        return std::nullopt;
    return gstin.toStdString();
}

// A row counts as deleted once deleted_at holds any non-null value; a row without the key is live.
bool isDeleted(const Json& row) {
    const auto it = row.find("deleted_at");
    return it != row.end() && !it->is_null();
}

// Holds all mutable server state. mutex guards store and faults. It is taken by dispatch and by
// every TrialServer member except port, baseUrl, requestsTo and stop.
struct TrialServer::Impl {
    ServerOptions options;
    FakeServer http;
    mutable std::mutex mutex;
    Store store;
    std::map<std::string, Fault> faults; // "METHOD pattern" → fault

    // http is declared after options, so it is built from options.port after options has been
    // moved in.
    explicit Impl(ServerOptions o)
        : options(std::move(o))
        , http(options.port) {}

    // Without a clock this reads the wall time on every call; run reads it once into Call::now so
    // one request sees a single instant.
    [[nodiscard]] QDateTime now() const {
        return options.clock ? options.clock->now() : QDateTime::currentDateTime();
    }

    void say(const std::string& line) const {
        if (options.console)
            options.console(line);
    }

    // Returns a copy of the fault and counts its times down, erasing the entry when the count
    // reaches zero; times 2 hits two requests. A times of 0 or less is never decremented, so that
    // fault stays until it is cleared or replaced.
    std::optional<Fault> takeFault(const std::string& key) {
        const auto it = faults.find(key);
        if (it == faults.end())
            return std::nullopt;
        const Fault fault = it->second;
        if (fault.times > 0 && --it->second.times == 0)
            faults.erase(it);
        return fault;
    }

    // The whole request, handler included, runs under the mutex, so requests are handled one at a
    // time. 500 and 401 faults answer without running the handler. Delay and Drop run it first and
    // only change how the reply is sent, which lets a test lose an answer after the write already
    // happened.
    FakeReply dispatch(const Route& route, const std::regex& pattern, const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        const std::optional<Fault> fault = takeFault(route.method + " " + route.pattern);
        FakeReply reply;
        if (fault && fault->kind == Fault::Status500) {
            reply = message(500, "The trial server failed on purpose.");
        } else if (fault && fault->kind == Fault::Status401) {
            reply = message(401, "Unauthenticated.");
        } else {
            reply = run(route, pattern, request);
        }
        say("[trial] " + request.method + " " + request.path + " -> " + std::to_string(reply.status) +
            (fault ? " (fault)" : ""));
        if (fault && fault->kind == Fault::Delay)
            reply.delay = fault->delay;
        if (fault && fault->kind == Fault::Drop)
            reply.dropAfterHead = true;
        return reply;
    }

    // Call::now is read once here, so every row the handler stamps during this request shares one
    // time.
    FakeReply run(const Route& route, const std::regex& pattern, const RecordedRequest& request) {
        Call call{.request = request,
                  .params = {},
                  .store = store,
                  .account = nullptr,
                  .token = bearerToken(request),
                  .now = now(),
                  .baseUrl = http.baseUrl(),
                  .console = options.console,
                  .changed = false};
        std::smatch match;
        // Groups after group 0 become params in order: "/bills/([^/]+)" on "/bills/b7" gives
        // params {"b7"}.
        if (std::regex_match(request.path, match, pattern)) {
            for (size_t i = 1; i < match.size(); ++i)
                call.params.push_back(match[i].str());
        }
        // Account routes resolve the token before any handler code runs; public routes keep
        // account null even when a token is sent.
        if (route.access == Access::Account) {
            call.account = store.accountOfToken(call.token);
            if (!call.account)
                return message(401, "Unauthenticated.");
        }
        FakeReply reply;
        // Json exceptions from a handler, such as reading a missing key with at or a value of the
        // wrong type, become 400. Any other std::exception is logged and becomes 500. Neither
        // branch reaches the settle-and-save steps below.
        try {
            reply = route.handler(call);
        } catch (const Json::exception&) {
            return message(400, "The request is malformed.");
        } catch (const std::exception& e) {
            say(std::string("[trial] failed: ") + e.what());
            return message(500, "The trial server failed.");
        }
        // Books are settled and the file rewritten only when the handler set changed; read-only
        // calls leave both alone. Settling needs an account, so public routes never settle.
        if (call.changed && call.account)
            settleBooks(*call.account);
        if (call.changed && options.databasePath)
            store.save(*options.databasePath);
        return reply;
    }
};

// Order matters here. The file is loaded first, so seeding only happens when it held no accounts,
// and a restart does not add a second seed account. Growth then runs on the first account at every
// start while growToBatches is positive. Each step that changes the state saves it.
TrialServer::TrialServer(ServerOptions options)
    : m_impl(std::make_unique<Impl>(std::move(options))) {
    Impl* impl = m_impl.get();
    impl->http.setRecording(!impl->options.console); // the long-running program keeps nothing
    if (impl->options.databasePath) {
        // If loading gives nothing, the default empty store stays, and seeding below can fill it.
        if (std::optional<Store> loaded = Store::load(*impl->options.databasePath))
            impl->store = std::move(*loaded);
    }
    if (impl->options.seed && impl->store.accounts.empty()) {
        seedTrialAccount(impl->store, impl->now());
        if (impl->options.databasePath)
            impl->store.save(*impl->options.databasePath);
    }
    if (impl->options.seed && impl->options.growToBatches > 0 && !impl->store.accounts.empty()) {
        growTrialStock(impl->store.accounts.front(), impl->options.growToBatches, impl->now());
        if (impl->options.databasePath)
            impl->store.save(*impl->options.databasePath);
    }

    // Each of the five methods gets a ".*" handler answering 404, registered before the routes
    // below.
    for (const char* method : {"GET", "POST", "PATCH", "PUT", "DELETE"})
        impl->http.onMatch(method, ".*", [](const RecordedRequest&) { return message(404, "Not found."); });
    RouteTable table;
    addAuthRoutes(table);
    addShopRoutes(table);
    addCatalogueRoutes(table);
    addSyncRoutes(table);
    addBillRoutes(table);
    addBillQueryRoutes(table);
    addPartyRoutes(table);
    addInvoiceScanRoutes(table);
    addReportRoutes(table);
    addPurchaseRoutes(table);
    addPurchaseListRoutes(table);
    addReturnRoutes(table);
    addLedgerRoutes(table);
    addGstRoutes(table);
    // Each route's regex is compiled once and shared with its lambda through a shared_ptr. The
    // lambda holds the raw Impl pointer, which lives as long as m_impl.
    for (const Route& route : table.routes()) {
        auto pattern = std::make_shared<std::regex>(route.pattern);
        impl->http.onMatch(route.method, route.pattern,
                           [impl, route, pattern](const RecordedRequest& request) {
                               return impl->dispatch(route, *pattern, request);
                           });
    }
}

// Stops the HTTP server while Impl still exists, since the registered lambdas reach into it.
TrialServer::~TrialServer() {
    stop();
}

int TrialServer::port() const {
    return m_impl->http.port();
}

QString TrialServer::baseUrl() const {
    return m_impl->http.baseUrl();
}

std::string TrialServer::seedEmail() {
    return kSeedEmail;
}

std::string TrialServer::seedPassword() {
    return kSeedPassword;
}

std::string TrialServer::resetCode() {
    return kResetCode;
}

// The key must match the "METHOD pattern" that dispatch builds, using the pattern as registered:
// "/bills/([^/]+)", not "/bills/b1". Setting the same key again replaces the earlier fault and its
// count.
void TrialServer::setFault(const std::string& method, const std::string& path, Fault fault) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults[method + " " + path] = fault;
}

void TrialServer::clearFaults() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults.clear();
}

// Built under the lock, so it never shows a request halfway through.
Json TrialServer::snapshot() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->store.toJson();
}

Json TrialServer::row(const std::string& email, const std::string& table, const std::string& id) const {
    std::lock_guard lock(m_impl->mutex);
    Account* account = m_impl->store.accountByEmail(email);
    StockRow* found = account ? account->stock.find(table, id) : nullptr;
    return found ? found->row : Json(nullptr);
}

// Writes outside the routes, so it settles the books and saves itself, as run does for a changed
// call. A bill already stored under the same id is replaced.
bool TrialServer::putBill(const std::string& email, Json bill) {
    std::lock_guard lock(m_impl->mutex);
    Account* account = m_impl->store.accountByEmail(email);
    if (!account || !bill.contains("id") || !bill["id"].is_string())
        return false;
    const std::string id = bill["id"].get<std::string>();
    account->bills[id] = std::move(bill);
    settleBooks(*account);
    if (m_impl->options.databasePath)
        m_impl->store.save(*m_impl->options.databasePath);
    return true;
}

void TrialServer::setInvoiceLines(std::optional<Json> items) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->store.invoiceLines = std::move(items);
}

// Does not take the mutex; it reads FakeServer's own recording, which the constructor turns off
// whenever a console is set.
std::vector<RecordedRequest> TrialServer::requestsTo(std::string_view method, std::string_view path) const {
    return m_impl->http.requestsTo(method, path);
}

void TrialServer::stop() {
    m_impl->http.stop();
}

} // namespace trial
