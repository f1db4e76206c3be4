#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>
#include <utility>

// The result of a document write. On success `value` holds the stored document and `replayed`
// says the server recognised the request's client-made id; on failure `status`, the server's
// `error` code, the sentence to show and the whole decoded answer (`body`, for per-field errors).
template <typename T> struct [[nodiscard]] DocResult {
    std::optional<T> value;
    bool replayed = false;
    int status = 0;
    std::optional<QString> error;
    std::optional<QString> message;
    std::optional<Json> body;

    [[nodiscard]] bool ok() const { return value.has_value(); }

    static DocResult success(T v, bool replayed) {
        DocResult r;
        r.value = std::move(v);
        r.replayed = replayed;
        r.status = 200;
        return r;
    }
};
