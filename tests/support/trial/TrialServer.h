#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "support/FakeServer.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A REST server that keeps state, for end-to-end tests and for trying the program without the
// real one. It serves /api/v1 on 127.0.0.1 through FakeServer with the wire format the client
// speaks: sign-in and account, configuration, the shop, the medicine catalogue, and sync push
// and pull with versions, conflicts and a change feed. The state lives in memory, or in a SQLite
// file that survives a restart.
//
//     trial::TrialServer server({.seed = true});
//     AuthService auth(..., ApiClientOptions{server.baseUrl()});
//     co_await auth.login(server.seedEmail(), server.seedPassword());
//
// Faults make one route misbehave for the next request(s), so a test can lose an answer after the
// server has acted on the request:
//
//     server.setFault("POST", "/sync/push", {trial::Fault::Drop});
//
// Nothing the server prints carries a token or a password.
namespace trial {

struct Fault {
    enum Kind {
        Delay,     // act, then hold the answer for `delay` (past the client's time-out)
        Drop,      // act, then send the head and close the connection without the body
        Status500, // answer 500 without acting
        Status401, // answer 401 without acting
    };
    Kind kind = Drop;
    std::chrono::milliseconds delay{0};
    int times = 1; // how many requests it hits; 0 or less: every request until cleared
};

struct ServerOptions {
    int port = 0; // 0: a free port
    // A SQLite file holding the state across restarts; none keeps it in memory only.
    std::optional<QString> databasePath;
    // Adds the trial account, its shop and its stock when the state has no accounts yet.
    bool seed = false;
    // Grows the seeded account's stock to this many batches (growTrialStock); 0 leaves it.
    int growToBatches = 0;
    // The server's "now" (expiry spread of the seed, row times). Must outlive the server.
    const Clock* clock = nullptr;
    // Receives one line per request and the reset codes; none is quiet.
    std::function<void(const std::string&)> console;
};

class TrialServer {
public:
    explicit TrialServer(ServerOptions options = {});
    ~TrialServer();
    TrialServer(const TrialServer&) = delete;
    TrialServer& operator=(const TrialServer&) = delete;

    [[nodiscard]] int port() const;
    // "http://127.0.0.1:<port>/api/v1"
    [[nodiscard]] QString baseUrl() const;

    // The seeded account's sign-in.
    [[nodiscard]] static std::string seedEmail();
    [[nodiscard]] static std::string seedPassword();
    // The code that /auth/forgot-password hands out.
    [[nodiscard]] static std::string resetCode();

    // `path` is a route pattern as registered ("/sync/push", "/bills/([^/]+)").
    void setFault(const std::string& method, const std::string& path, Fault fault);
    void clearFaults();

    // A copy of the whole state (Store::toJson) for a test to look into.
    [[nodiscard]] Json snapshot() const;
    // One stock row of the account with that e-mail, or null.
    [[nodiscard]] Json row(const std::string& email, const std::string& table, const std::string& id) const;

    // Stores a bill (as the server answers it, with a text "id") in the account with that e-mail, so a
    // test has bills without going through the checkout. False without such an account or id.
    bool putBill(const std::string& email, Json bill);

    // The items every bill read from now on holds (the invoice reader's "items"), in place of its canned
    // ones (three medicines of the stock and one new medicine); none brings those back.
    void setInvoiceLines(std::optional<Json> items);

    [[nodiscard]] std::vector<RecordedRequest> requestsTo(std::string_view method,
                                                          std::string_view path) const;

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace trial
