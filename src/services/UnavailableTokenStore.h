#pragma once

#include "services/TokenStore.h"

// The token store when no secure credential store is available: every call fails with one
// sentence, so the session lasts only as long as the process and the token is never written to a
// plain file instead.
class UnavailableTokenStore final : public TokenStore {
public:
    static inline const QString kError = QStringLiteral("no secure credential store is available");

    [[nodiscard]] QCoro::Task<ReadResult> read() override { co_return ReadResult{std::nullopt, kError}; }
    [[nodiscard]] QCoro::Task<std::optional<QString>> write(QString) override { co_return kError; }
    [[nodiscard]] QCoro::Task<std::optional<QString>> remove() override { co_return kError; }
};
