/*
 * Forwards catalogue searches and barcode look-ups to the ApiClient, each with the sign-in token
 * read when the call starts.
 */
#include "services/MedicineCatalog.h"

#include "services/ApiClient.h"

MedicineCatalog::MedicineCatalog(const ApiClient& client, TokenSource token)
    : m_client(client)
    , m_token(std::move(token)) {}

std::optional<QString> MedicineCatalog::currentToken() const {
    // An empty TokenSource sends no token, just as when signed out.
    return m_token ? m_token() : std::nullopt;
}

QCoro::Task<std::vector<Json>> MedicineCatalog::search(QString text) const {
    std::optional<QString> token = currentToken();
    co_return co_await m_client.searchMedicines(std::move(text), std::move(token));
}

QCoro::Task<std::optional<Json>> MedicineCatalog::lookupBarcode(QString code) const {
    std::optional<QString> token = currentToken();
    co_return co_await m_client.lookupBarcode(std::move(code), std::move(token));
}
