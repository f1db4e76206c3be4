#pragma once

#include "core/Json.h"
#include "services/ApiOutcome.h"
#include "services/ApiResponse.h"
#include "services/ApiSession.h"
#include "services/BillingApi.h"
#include "services/DocResult.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

// The reading patterns that every typed API applies to a raw answer. Parsers take the JSON object
// and give T or std::optional<T>; a parser that gives none or throws (a value of the wrong JSON
// type) makes the read fail with the answer's status and sentence.
namespace ApiReading {

// Runs once on every raw answer, before it is read: a 401 tells the hook that request's token.
inline void checkSession(const SessionRejectedHook& hook, const QString& token, const ApiResponse& response) {
    if (response.status == 401 && hook)
        hook(token);
}

template <typename T, typename Parse> std::optional<T> parseWith(Parse& parse, const Json& object) {
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<Parse&, const Json&>, std::optional<T>>)
            return parse(object);
        else
            return std::optional<T>(parse(object));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

template <typename T> ApiOutcome<T> failedOutcome(const ApiResponse& response) {
    return ApiOutcome<T>::failure(response.status, BillingApi::errorMessage(response.status, response.body));
}

// Status 200 with an object under `key`.
template <typename T, typename Parse>
ApiOutcome<T> keyed(const ApiResponse& response, const char* key, Parse parse) {
    if (response.status == 200 && response.body) {
        const auto it = response.body->find(key);
        if (it != response.body->end() && it->is_object()) {
            if (std::optional<T> value = parseWith<T>(parse, *it))
                return ApiOutcome<T>::success(std::move(*value));
        }
    }
    return failedOutcome<T>(response);
}

// Status 200 with a body, parsed whole (lists, ledgers, GST returns).
template <typename T, typename Parse> ApiOutcome<T> wholeBody(const ApiResponse& response, Parse parse) {
    if (response.status == 200 && response.body) {
        if (std::optional<T> value = parseWith<T>(parse, *response.body))
            return ApiOutcome<T>::success(std::move(*value));
    }
    return failedOutcome<T>(response);
}

template <typename T> DocResult<T> failedDocument(const ApiResponse& response) {
    DocResult<T> result;
    result.status = response.status;
    if (response.body) {
        const auto error = response.body->find("error");
        if (error != response.body->end() && error->is_string())
            result.error = QString::fromStdString(error->template get<std::string>());
    }
    result.message = BillingApi::errorMessage(response.status, response.body);
    result.body = response.body;
    return result;
}

// Status 200 or 201 with an object under `key`; recorded as 200.
template <typename T, typename Parse>
DocResult<T> document(const ApiResponse& response, const char* key, Parse parse) {
    if ((response.status == 200 || response.status == 201) && response.body) {
        const auto it = response.body->find(key);
        if (it != response.body->end() && it->is_object()) {
            if (std::optional<T> value = parseWith<T>(parse, *it)) {
                const auto replayed = response.body->find("replayed");
                const bool wasReplayed = replayed != response.body->end() && replayed->is_boolean() &&
                                         replayed->template get<bool>();
                return DocResult<T>::success(std::move(*value), wasReplayed);
            }
        }
    }
    return failedDocument<T>(response);
}

} // namespace ApiReading
