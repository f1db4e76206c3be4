#pragma once

#include <QString>

#include <functional>
#include <utility>

// Told the token of a request that the server refused with 401 (normally
// AuthService::sessionRejectedHook()); it may be empty.
using SessionRejectedHook = std::function<void(const QString& token)>;

// The signed-in session as a typed server API sees it. The composition root makes one from the
// session service and hands it to each API it creates, so screens never hold a token: every call
// reads the token current when it starts and tells `onRejected` when the server refuses it.
struct ApiSession {
    // The current token; empty when signed out (the server then answers 401).
    std::function<QString()> token;
    SessionRejectedHook onRejected;

    [[nodiscard]] QString currentToken() const { return token ? token() : QString(); }

    // A session with a fixed token, for tests and tools.
    [[nodiscard]] static ApiSession fixed(QString token, SessionRejectedHook onRejected = {}) {
        return {[token = std::move(token)] { return token; }, std::move(onRejected)};
    }
};
