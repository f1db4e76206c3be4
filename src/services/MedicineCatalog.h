#pragma once

#include "core/Json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ApiClient;

// The server's read-only medicine catalogue, bound to the session: every call carries the sign-in
// token of the moment (none when signed out). Failures are silent by design: a search answers an
// empty list and a barcode look-up none, so screens simply show no suggestion.
//
//     const std::vector<Json> entries = co_await catalog.search(QStringLiteral("dolo"));
//     const std::optional<Json> entry = co_await catalog.lookupBarcode(QStringLiteral("8901"));
class MedicineCatalog {
public:
    using TokenSource = std::function<std::optional<QString>()>;

    MedicineCatalog(const ApiClient& client, TokenSource token);

    [[nodiscard]] QCoro::Task<std::vector<Json>> search(QString text) const;
    [[nodiscard]] QCoro::Task<std::optional<Json>> lookupBarcode(QString code) const;

private:
    [[nodiscard]] std::optional<QString> currentToken() const;

    const ApiClient& m_client;
    TokenSource m_token;
};
