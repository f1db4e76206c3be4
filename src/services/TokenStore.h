#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Where the session token is kept between runs. Production keeps it in the operating system's
// credential store (KeychainTokenStore); there is deliberately no plain-text variant.
class TokenStore {
public:
    // `token` is none when no entry exists; `error` is set when the store failed.
    struct ReadResult {
        std::optional<QString> token;
        std::optional<QString> error;
    };

    virtual ~TokenStore() = default;

    [[nodiscard]] virtual QCoro::Task<ReadResult> read() = 0;
    // Each answers the store's error, or none when it succeeded.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> write(QString token) = 0;
    // Removing an entry that does not exist succeeds.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> remove() = 0;
};
