// The binding of the local database to the signed-in account.
#include "sync/SyncEngine.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "sync/LocalRequeue.h"
#include "sync/SyncState.h"

namespace {

struct StoredBinding {
    std::optional<QString> linked;
    std::optional<QString> linkedEmail;
    std::optional<QString> legacy;
};

bool sameEmail(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isEmpty(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

} // namespace

QCoro::Task<SyncEngine::Binding> SyncEngine::ensureLinked(const QString& token, const RunGuard& guard) {
    // Each getter is read once per call; a getter that is not set counts as no value.
    const std::optional<QString> userId = m_getUserId ? m_getUserId() : std::nullopt;
    const std::optional<QString> email = m_getEmail ? m_getEmail() : std::nullopt;
    // All three keys are read in one database call; guard.check() after each await drops the
    // results when stop() ran meanwhile.
    const StoredBinding stored = co_await m_db.run([](SqliteConnection& conn) {
        return StoredBinding{SyncState::get(conn, SyncState::kLinkedAccount),
                             SyncState::get(conn, SyncState::kLinkedEmail),
                             SyncState::get(conn, SyncState::kLinkedUser)};
    });
    guard.check();

    std::optional<QString> linked = stored.linked;
    std::optional<QString> linkedEmail = stored.linkedEmail;
    // Only the older key is set: the database was bound by the earlier scheme and has to be
    // carried over or treated as another account's.
    const bool legacyOnly = !linked && !isEmpty(stored.legacy);
    if (legacyOnly) {
        const QString& legacy = *stored.legacy;
        const bool matches = (userId && legacy == *userId) || (email && sameEmail(legacy, *email));
        // Known by e-mail but with no user id yet: the run proceeds without rewriting the keys, so
        // the older key stays until a user id can be stored.
        if (matches && isEmpty(userId))
            co_return Binding::proceed;
        if (matches) {
            co_await link(userId, email);
            guard.check();
            // Set locally so the same-account check below takes this binding without reading it
            // back.
            linked = userId;
        }
        // The older key held a user id or an e-mail; only an e-mail may be shown as one.
        if (!linkedEmail && legacy.contains(QLatin1Char('@')))
            linkedEmail = legacy;
    }

    if (isEmpty(userId))
        co_return Binding::wait;

    if (linked && *linked == *userId) {
        // Same account: only the stored e-mail is refreshed, and only when the current one is
        // known and differs.
        if (!isEmpty(email) && email != linkedEmail) {
            const QString newEmail = *email;
            co_await m_db.run([&newEmail](SqliteConnection& conn) {
                SyncState::set(conn, SyncState::kLinkedEmail, newEmail);
            });
            guard.check();
        }
        co_return Binding::proceed;
    }

    // A data choice is already open; nothing more is decided until resolveLocalData answers it.
    if (m_needsLocalDataChoice)
        co_return Binding::wait;

    if (!isEmpty(linked) || legacyOnly) {
        // The database belongs to another account.
        const qint64 unsynced =
            co_await m_db.run([](SqliteConnection& conn) { return SyncState::unsyncedChanges(conn); });
        guard.check();
        // Pending or conflicting entries would be lost by clearing, so the user is asked; the
        // signals fire only when the question differs, so later runs with the same count and
        // e-mail stay quiet.
        if (unsynced > 0) {
            const AccountSwitch question{linkedEmail.value_or(QString()), unsynced};
            if (m_pendingAccountSwitch != question) {
                m_pendingAccountSwitch = question;
                Q_EMIT changed();
                Q_EMIT accountSwitchNeeded();
            }
            co_return Binding::wait;
        }
        // Nothing unsynced: the other account's data is emptied before binding.
        co_await m_db.clearAll();
        guard.check();
        dataChanged();
    }
    m_pendingAccountSwitch.reset();

    const ApiResponse shop = co_await m_api.currentShop(token);
    guard.check();
    if (!shop.isSuccess()) {
        offlineOrError(shop.status, token);
        co_return Binding::failed;
    }
    bool serverHasData = false;
    if (shop.body) {
        const auto it = shop.body->find("has_data");
        // A missing or non-boolean has_data counts as the server having no data.
        serverHasData = it != shop.body->end() && it->is_boolean() && it->get<bool>();
    }
    const bool localHasData =
        co_await m_db.run([](SqliteConnection& conn) { return SyncState::liveProductCount(conn) > 0; });
    guard.check();

    if (serverHasData && localHasData) {
        m_needsLocalDataChoice = true;
        Q_EMIT changed();
        Q_EMIT localDataChoiceNeeded();
        co_return Binding::wait;
    }
    if (localHasData) {
        const Clock& clock = m_clock;
        // Local-only data is queued again so the following push uploads it to the newly bound
        // account.
        co_await m_db.run([&clock](SqliteConnection& conn) { LocalRequeue::queueAllLocal(conn, clock); });
        guard.check();
    }
    // The binding is written last: a run that fails or is abandoned earlier leaves the keys as
    // they were, and the next run makes the same decision again.
    co_await link(userId, email);
    guard.check();
    co_return Binding::proceed;
}

// One transaction writes both new keys and drops the older one; an absent value is stored as empty
// text, which isEmpty() treats like no binding.
QCoro::Task<> SyncEngine::link(std::optional<QString> userId, std::optional<QString> email) {
    co_await m_db.run([&userId, &email](SqliteConnection& conn) {
        SqliteTransaction tx(conn);
        SyncState::set(conn, SyncState::kLinkedAccount, userId.value_or(QString()));
        SyncState::set(conn, SyncState::kLinkedEmail, email.value_or(QString()));
        SyncState::remove(conn, SyncState::kLinkedUser);
        tx.commit();
    });
}
