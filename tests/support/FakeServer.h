#pragma once

#include "core/Json.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A stand-in for the REST server: plain HTTP on 127.0.0.1 at a free port, answering on its own
// threads under /api/v1 from scripted routes, and recording every request it receives.
//
//   testsupport::FakeServer server;
//   server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "t-1"}}));
//   server.on("GET", "/sync/pull", [](const RecordedRequest& r) { return FakeReply::json(200, ...); });
//   ApiClient api({server.baseUrl()});
//   ... server.requests().back().body ...
//
// Routes match the method and the path below /api/v1 exactly as sent (percent-encoding kept), or a
// regular expression over that path with onMatch(). The route added last wins, so a test can
// override an earlier one. An unmatched request answers 404 with {"message":"no fake route"}.
// describe() and gtest printing mask the Authorization header and, in the JSON body and the query string,
// every password, every key ending in "token" and the reset "code".
namespace testsupport {

struct RecordedFile {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;                                       // below /api/v1, percent-encoding as sent
    std::string rawQuery;                                   // as sent, without "?"
    std::vector<std::pair<std::string, std::string>> query; // decoded ("+" as space), in order
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                // empty for multipart forms, see `files`
    std::vector<RecordedFile> files; // the parts of a multipart form

    // Header lookup ignores case.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
    [[nodiscard]] std::optional<std::string> queryValue(std::string_view key) const;
    // The body parsed as JSON, or a discarded value.
    [[nodiscard]] Json json() const;
    // One line for failure output, without secrets.
    [[nodiscard]] std::string describe() const;
};

void PrintTo(const RecordedRequest& request, std::ostream* out);

struct FakeReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // Waited before the head is sent (cut short when the server stops).
    std::chrono::milliseconds delay{0};
    // Send the head and `body`, then keep the connection open without another byte until the
    // server stops.
    bool stallBody = false;
    // Send the head with a promised body length, then close the connection without the body: the
    // client sees a transport failure, as when the answer is lost on its way.
    bool dropAfterHead = false;

    [[nodiscard]] static FakeReply json(int status, const Json& body);
    [[nodiscard]] static FakeReply text(int status, std::string body, std::string contentType = "text/plain");
    [[nodiscard]] static FakeReply empty(int status);
    [[nodiscard]] FakeReply dropped() &&;
    [[nodiscard]] FakeReply after(std::chrono::milliseconds wait) &&;
    [[nodiscard]] FakeReply withHeader(std::string name, std::string value) &&;
};

using FakeHandler = std::function<FakeReply(const RecordedRequest&)>;

class FakeServer {
public:
    // Listens on `port` of 127.0.0.1, or on a free one when it is 0; throws when it cannot.
    explicit FakeServer(int port = 0);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    [[nodiscard]] int port() const;
    // "http://127.0.0.1:<port>/api/v1"
    [[nodiscard]] QString baseUrl() const;

    void on(std::string method, std::string path, FakeReply reply);
    void on(std::string method, std::string path, FakeHandler handler);
    void onMatch(std::string method, std::string pathRegex, FakeHandler handler);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] std::vector<RecordedRequest> requestsTo(std::string_view method,
                                                          std::string_view path) const;
    void clearRequests();
    // On by default; a long-running server turns it off so memory stays flat.
    void setRecording(bool on);

    // Ends delays and stalled answers and stops listening; the destructor does it too.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace testsupport

using testsupport::FakeReply;
using testsupport::FakeServer;
using testsupport::RecordedRequest;
