/*
 * Runs an HTTP server on loopback for tests, with one listening thread and httplib's workers
 * calling Impl::handle for every request. handle turns each request into a RecordedRequest, with
 * the /api/v1 prefix stripped and the query decoded. It records the request under the mutex and
 * picks the newest matching route, or answers 404. The FakeReply's delay, drop or stall then shape
 * how the answer goes out. stop wakes every waiting handler before stopping the server and joining
 * its thread, and describe masks secrets for failure output.
 */
#include "support/FakeServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

// Stripped only when a path starts with it, so routes are written below it and any other path is
// kept whole.
constexpr std::string_view kApiPrefix = "/api/v1";

// Compares lengths first, then each byte after ASCII lower-casing.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns -1 for a character that is not a hex digit, which the caller treats as a malformed
// escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Form-style decoding, as most servers read a query: "+" is a space, %XX is a byte.
std::string decodeQueryPart(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4*16+1 = 65. The i += 2, plus the loop's ++i, steps past all three
            // characters, while a malformed escape such as "%G1" or a trailing "%4" is copied as
            // it stands.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits on "&", then on the first "=", and decodes key and value separately. Empty pairs are
// skipped, a key without "=" gets an empty value, and repeated keys are kept in order: "q=a+b&&x"
// gives ("q","a b") and ("x","").
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view raw) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!raw.empty()) {
        const size_t amp = raw.find('&');
        const std::string_view pair = raw.substr(0, amp);
        const size_t eq = pair.find('=');
        if (!pair.empty()) {
            if (eq == std::string_view::npos)
                out.emplace_back(decodeQueryPart(pair), std::string());
            else
                out.emplace_back(decodeQueryPart(pair.substr(0, eq)), decodeQueryPart(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos)
            break;
        raw.remove_prefix(amp + 1);
    }
    return out;
}

// The check runs on a lowered copy. "refresh_token" ends in "token" and "NewPassword" contains
// "password", but "code" must be the whole key, so "zipcode" is shown.
bool isSecretKey(const std::string& key) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Passwords, every kind of token (token, refresh_token, access_token) and the reset code.
    return lower.find("password") != std::string::npos || lower.ends_with("token") || lower == "code";
}

// The raw query with the value of every secret key replaced.
std::string maskedQuery(std::string_view raw) {
    std::string out;
    while (!raw.empty()) {
        const size_t amp = raw.find('&');
        const std::string_view pair = raw.substr(0, amp);
        const size_t eq = pair.find('=');
        // The key is judged as sent, not percent-decoded, and a pair without "=" is copied
        // unchanged.
        const std::string key(pair.substr(0, eq));
        if (!out.empty())
            out += '&';
        out += eq != std::string_view::npos && isSecretKey(key) ? key + "=***" : std::string(pair);
        if (amp == std::string_view::npos)
            break;
        raw.remove_prefix(amp + 1);
    }
    return out;
}

// A secret key's whole value becomes "***", even when it is an object or an array. Other values
// are searched to any depth.
void maskSecrets(Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretKey(it.key()))
                it.value() = "***";
            else
                maskSecrets(it.value());
        }
    } else if (value.is_array()) {
        for (Json& element : value)
            maskSecrets(element);
    }
}

// A route matches on the method plus either the exact path or, when pattern is set, the regular
// expression, in which case path is ignored.
struct Route {
    std::string method;
    std::string path;
    std::optional<std::regex> pattern;
    FakeHandler handler;

    [[nodiscard]] bool matches(const RecordedRequest& request) const {
        if (method != request.method)
            return false;
        if (pattern)
            return std::regex_match(request.path, *pattern);
        return path == request.path;
    }
};

} // namespace

// Returns the first header with the name; any later duplicates are not reachable.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, name))
            return value;
    }
    return std::nullopt;
}

// Key comparison is exact and on decoded keys, and the first occurrence wins.
std::optional<std::string> RecordedRequest::queryValue(std::string_view key) const {
    for (const auto& [k, v] : query) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

Json RecordedRequest::json() const {
    // The parse does not throw: a body that is not JSON comes back as a discarded value.
    return Json::parse(body, nullptr, false);
}

// Of the headers, only Authorization (masked), Accept and Content-Type are shown. Multipart parts
// appear by name, file name and size, and a body that is not JSON appears only as its size.
std::string RecordedRequest::describe() const {
    std::string out = method + " " + path;
    if (!rawQuery.empty()) {
        // Appended in two steps: g++ 12 warns wrongly (-Wrestrict) of "?" + a temporary at -O3.
        out += '?';
        out += maskedQuery(rawQuery);
    }
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, "Authorization"))
            out += " | " + key + ": ***";
        else if (equalsIgnoreCase(key, "Accept") || equalsIgnoreCase(key, "Content-Type"))
            out += " | " + key + ": " + value;
    }
    if (!files.empty()) {
        for (const RecordedFile& file : files)
            out += " | part " + file.name + " \"" + file.fileName + "\" " +
                   std::to_string(file.content.size()) + " bytes";
    } else if (!body.empty()) {
        Json parsed = json();
        if (!parsed.is_discarded()) {
            maskSecrets(parsed);
            // error_handler_t::replace keeps invalid UTF-8 in a string from making dump throw.
            out += " | body " + parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
        } else {
            out += " | body of " + std::to_string(body.size()) + " bytes";
        }
    }
    return out;
}

void PrintTo(const RecordedRequest& request, std::ostream* out) {
    *out << request.describe();
}

FakeReply FakeReply::json(int status, const Json& body) {
    FakeReply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

FakeReply FakeReply::text(int status, std::string body, std::string contentType) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// Clearing the content type lets handle set no content at all.
FakeReply FakeReply::empty(int status) {
    FakeReply reply;
    reply.status = status;
    reply.contentType.clear();
    return reply;
}

// These take an rvalue and return it moved, so calls chain on a temporary: FakeReply::json(500,
// {}).after(100ms).dropped().
FakeReply FakeReply::dropped() && {
    dropAfterHead = true;
    return std::move(*this);
}

FakeReply FakeReply::after(std::chrono::milliseconds wait) && {
    delay = wait;
    return std::move(*this);
}

FakeReply FakeReply::withHeader(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
}

// mutex guards routes, recorded and recording across the worker threads. stopMutex guards stopping
// and stopped, and stopSignal wakes handlers sleeping in sleepFor.
struct FakeServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::vector<Route> routes;
    std::vector<RecordedRequest> recorded;
    bool recording = true;

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    bool stopped = false;

    // Waits `wait`, or less when the server stops; answers whether the server is stopping.
    bool sleepFor(std::chrono::milliseconds wait) {
        std::unique_lock lock(stopMutex);
        // wait_for with a predicate returns the predicate's value, so true means the wait ended
        // because of stop.
        return stopSignal.wait_for(lock, wait, [this] { return stopping; });
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = req.method;
        std::string_view target = req.target;
        const size_t question = target.find('?');
        std::string_view rawPath = target.substr(0, question);
        if (question != std::string_view::npos)
            request.rawQuery = std::string(target.substr(question + 1));
        if (rawPath.substr(0, kApiPrefix.size()) == kApiPrefix)
            rawPath.remove_prefix(kApiPrefix.size());
        request.path = std::string(rawPath);
        request.query = parseQuery(request.rawQuery);
        for (const auto& [key, value] : req.headers)
            request.headers.emplace_back(key, value);
        request.body = req.body;
        for (const auto& [name, part] : req.files)
            request.files.push_back({name, part.filename, part.content_type, part.content});

        // The handler is copied under the lock and run after it is released. A handler may then
        // call on() or requests(), which take the same non-recursive mutex. The request is
        // recorded before its handler runs.
        FakeHandler handler;
        {
            std::lock_guard lock(mutex);
            if (recording)
                recorded.push_back(request);
            // Routes are searched from the newest, so the last one added for a path wins.
            for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
                if (it->matches(request)) {
                    handler = it->handler;
                    break;
                }
            }
        }
        FakeReply reply =
            handler ? handler(request) : FakeReply::json(404, Json{{"message", "no fake route"}});

        // When stop ends the delay, handle returns with the response untouched.
        if (reply.delay.count() > 0 && sleepFor(reply.delay))
            return;
        res.status = reply.status;
        for (const auto& [key, value] : reply.headers)
            res.set_header(key, value);
        if (reply.dropAfterHead) {
            // A provider that fails at once makes the server close the connection after the head.
            res.set_content_provider(reply.body.size() + 1,
                                     reply.contentType.empty() ? "application/json" : reply.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        } else if (reply.stallBody) {
            const std::string contentType =
                reply.contentType.empty() ? "application/octet-stream" : reply.contentType;
            res.set_chunked_content_provider(contentType,
                                             [this, body = reply.body](size_t, httplib::DataSink& sink) {
                                                 if (!body.empty())
                                                     sink.write(body.data(), body.size());
                                                 sleepFor(std::chrono::minutes(5));
                                                 return false;
                                             });
        } else if (!reply.body.empty() || !reply.contentType.empty()) {
            res.set_content(reply.body, reply.contentType);
        }
    }
};

FakeServer::FakeServer(int port)
    : m_impl(std::make_unique<Impl>()) {
    Impl* impl = m_impl.get();
    const auto handler = [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    // The same handler serves all five methods for any path, and routing happens in handle.
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    impl->server.Put(".*", handler);
    impl->server.Patch(".*", handler);
    impl->server.Delete(".*", handler);
    // One request per connection: stop() then never waits for an idle keep-alive connection.
    impl->server.set_keep_alive_max_count(1);
    // Limits how long a worker waits for a request's bytes.
    impl->server.set_read_timeout(std::chrono::seconds(2));
    if (port == 0) {
        // A failed bind leaves port at zero or below, which the check after it turns into an
        // exception.
        impl->port = impl->server.bind_to_any_port("127.0.0.1");
    } else if (impl->server.bind_to_port("127.0.0.1", port)) {
        impl->port = port;
    }
    if (impl->port <= 0)
        throw std::runtime_error("FakeServer: cannot bind loopback port " + std::to_string(port));
    // The wait below lasts up to about five seconds.
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() only works once the accept loop runs.
    for (int i = 0; i < 5000 && !impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeServer::~FakeServer() {
    stop();
}

// The stopped flag makes a second call, such as the destructor's after an explicit stop(), return
// at once. stopping is set under stopMutex before notify_all, so no sleeper misses it.
void FakeServer::stop() {
    {
        std::lock_guard lock(m_impl->stopMutex);
        if (m_impl->stopped)
            return;
        m_impl->stopped = true;
        m_impl->stopping = true;
    }
    m_impl->stopSignal.notify_all();
    // Ends the accept loop, which lets listen_after_bind return so the thread can be joined.
    m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

int FakeServer::port() const {
    return m_impl->port;
}

QString FakeServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_impl->port);
}

// Each request is answered with its own copy of the stored reply.
void FakeServer::on(std::string method, std::string path, FakeReply reply) {
    on(std::move(method), std::move(path),
       [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeServer::on(std::string method, std::string path, FakeHandler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes.push_back({std::move(method), std::move(path), std::nullopt, std::move(handler)});
}

void FakeServer::onMatch(std::string method, std::string pathRegex, FakeHandler handler) {
    std::lock_guard lock(m_impl->mutex);
    // The expression is compiled here, so a bad pattern throws std::regex_error at registration,
    // not at request time.
    m_impl->routes.push_back({std::move(method), std::string(), std::regex(pathRegex), std::move(handler)});
}

// Returns a copy taken under the lock, safe to read while requests keep arriving.
std::vector<RecordedRequest> FakeServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->recorded;
}

// Compares against the path below /api/v1 without its query, and the method exactly.
std::vector<RecordedRequest> FakeServer::requestsTo(std::string_view method, std::string_view path) const {
    std::lock_guard lock(m_impl->mutex);
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& request : m_impl->recorded) {
        if (request.method == method && request.path == path)
            out.push_back(request);
    }
    return out;
}

void FakeServer::clearRequests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->recorded.clear();
}

void FakeServer::setRecording(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->recording = on;
    // Turning recording off also drops what was recorded before.
    if (!on)
        m_impl->recorded.clear();
}

} // namespace testsupport
