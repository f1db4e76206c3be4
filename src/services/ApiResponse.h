#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// What every raw REST call gives back. `status` is the HTTP status of the answer, whatever it
// is, or 0 when no answer arrived (time-out, refused connection, TLS or socket failure).
// `body` holds the decoded answer only when it is a JSON object; `error` says why no answer arrived
// (empty when one did), for the caller's log line.
struct ApiResponse {
    std::optional<Json> body;
    int status = 0;
    QString error{};

    [[nodiscard]] bool isSuccess() const { return status >= 200 && status <= 299; }
};
