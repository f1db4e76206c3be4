#pragma once

#include "core/Json.h"
#include "services/ApiOutcome.h"

#include <QString>

#include <optional>
#include <utility>

// The result of a document write: an ApiOutcome whose success also says whether the server
// recognised the request's client-made id (`replayed`), and whose failure keeps the server's
// `error` code and the whole decoded answer (`body`, for per-field errors).
template <typename T> struct [[nodiscard]] DocResult : ApiOutcome<T> {
    bool replayed = false;
    std::optional<QString> error;
    std::optional<Json> body;

    static DocResult success(T v, bool replayed) {
        DocResult r;
        r.value = std::move(v);
        r.replayed = replayed;
        r.status = 200;
        return r;
    }
};
