#pragma once

#include <QString>

#include <optional>
#include <utility>

// The one result of a typed server call: the value on success, otherwise the status (0 when no
// answer arrived) and the sentence to show. Success is told by the presence of `value`. Document
// writes (DocResult) and bill saves (BillResult) are this with a few details of their own.
template <typename T> struct [[nodiscard]] ApiOutcome {
    std::optional<T> value;
    int status = 0;
    std::optional<QString> message;

    [[nodiscard]] bool ok() const { return value.has_value(); }

    static ApiOutcome success(T v) { return ApiOutcome{std::move(v), 200, std::nullopt}; }
    static ApiOutcome failure(int status, QString message) {
        return ApiOutcome{std::nullopt, status, std::move(message)};
    }
};
