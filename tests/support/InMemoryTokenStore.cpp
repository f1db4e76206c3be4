/*
 * Implements TokenStore over a State shared with the test. Each call first counts itself, then
 * either returns its switched-on failure message or acts on the stored token.
 */
#include "support/InMemoryTokenStore.h"

InMemoryTokenStore::InMemoryTokenStore(std::shared_ptr<State> state)
    : m_state(std::move(state)) {}

QCoro::Task<TokenStore::ReadResult> InMemoryTokenStore::read() {
    ++m_state->reads;
    if (m_state->failRead)
        co_return ReadResult{std::nullopt, QStringLiteral("the credential store is locked")};
    co_return ReadResult{m_state->token, std::nullopt};
}

QCoro::Task<std::optional<QString>> InMemoryTokenStore::write(QString token) {
    ++m_state->writes;
    // A refused write keeps the earlier token.
    if (m_state->failWrite)
        co_return QStringLiteral("the credential store refused the entry");
    m_state->token = std::move(token);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> InMemoryTokenStore::remove() {
    ++m_state->removes;
    // onRemove runs before the failure check and before the reset, so it still sees the token even
    // when removal then fails.
    if (m_state->onRemove)
        m_state->onRemove();
    if (m_state->failRemove)
        co_return QStringLiteral("the credential store is locked");
    m_state->token.reset();
    co_return std::nullopt;
}
