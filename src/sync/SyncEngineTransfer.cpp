// The push of the outbox and the pull of the server's changes.
#include "sync/SyncEngine.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/Outbox.h"
#include "sync/PushSettlement.h"
#include "sync/ServerRows.h"
#include "sync/SyncState.h"

#include <QDebug>

namespace {

// At most 200 entries go in each push request and at most 500 changes are asked for per pull page.
constexpr int kPushBatch = 200;
constexpr int kPullLimit = 500;

// The page's `next`: an integer, or a text holding one; none otherwise.
std::optional<qint64> nextCursor(const Json& body) {
    // A number 42 or a text " 42 " gives 42; a text "4x", a non-integer number such as 4.5, or no
    // key gives none.
    const auto it = body.find("next");
    if (it == body.end())
        return std::nullopt;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_string()) {
        bool ok = false;
        const qint64 value = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<SyncEngine::Step> SyncEngine::push(const QString& token, const RunGuard& guard) {
    // One request per batch, repeated until the outbox hands out no more entries.
    for (;;) {
        // Read and marked as sent in one transaction, so no later change can merge into an entry
        // whose older data is then sent and settled.
        const std::vector<OutboxEntry> entries =
            co_await m_db.run([](SqliteConnection& conn) { return Outbox::takePushBatch(conn, kPushBatch); });
        guard.check();
        if (entries.empty())
            co_return Step::done;

        Json mutations = Json::array();
        for (const OutboxEntry& entry : entries)
            mutations.push_back(PushSettlement::toWire(entry));
        // Before a device id is known, empty text is sent.
        QString deviceId = m_deviceId.value_or(QString());
        const ApiResponse response = co_await m_api.syncPush(token, std::move(deviceId), std::move(mutations),
                                                             QStringLiteral("windows"));
        guard.check();
        if (!response.isSuccess()) {
            offlineOrError(response.status, token);
            co_return Step::failed;
        }

        // A missing or non-array results field becomes an empty array; settle then settles nothing
        // and the check below ends the push.
        Json results = Json::array();
        if (response.body) {
            const auto it = response.body->find("results");
            if (it != response.body->end() && it->is_array())
                results = *it;
        }
        // One time stamp per batch, shared by every entry settled in it.
        const qint64 now = nowMs();
        const int settled = co_await m_db.run([&entries, &results, now](SqliteConnection& conn) {
            return PushSettlement::settle(conn, entries, results, now);
        });
        guard.check();
        if (settled == 0) {
            // The same batch would go out again and again.
            qWarning().noquote() << "[Sync] failed: the push answer settled none of" << entries.size()
                                 << "entries";
            setStatus(SyncStatus::error);
            co_return Step::failed;
        }
    }
}

QCoro::Task<SyncEngine::Step> SyncEngine::pull(const QString& token, const RunGuard& guard) {
    // Remembers whether any page changed a row, so the screens are told once at the end and not
    // once per page.
    bool any = false;
    Step outcome = Step::done;
    try {
        for (;;) {
            // Read again on every pass because applyPage receives the next cursor, so the
            // following request starts from what was just applied.
            const qint64 cursor =
                co_await m_db.run([](SqliteConnection& conn) { return SyncState::cursor(conn); });
            guard.check();
            const ApiQuery query{{QStringLiteral("since"), QString::number(cursor)},
                                 {QStringLiteral("limit"), QString::number(kPullLimit)},
                                 {QStringLiteral("device_id"), m_deviceId.value_or(QString())}};
            const ApiResponse response =
                co_await m_api.getResult(QStringLiteral("/sync/pull"), token, query, ApiClient::kSyncTimeout);
            guard.check();
            if (!response.isSuccess()) {
                offlineOrError(response.status, token);
                outcome = Step::failed;
                break;
            }

            const Json body = response.body.value_or(Json::object());
            Json changes = Json::object();
            if (const auto it = body.find("changes"); it != body.end() && it->is_object())
                changes = *it;
            const std::optional<qint64> next = nextCursor(body);
            // With no `next` the current cursor is written back unchanged, e.g. cursor 100 stays
            // "100".
            const QString cursorText = QString::number(next.value_or(cursor));
            const qint64 now = nowMs();
            const int rows = co_await m_db.run([&changes, &cursorText, now](SqliteConnection& conn) {
                return ServerRows::applyPage(conn, changes, cursorText, now);
            });
            guard.check();
            any = any || rows > 0;

            const auto hasMore = body.find("has_more");
            // A missing, non-boolean or false has_more marks the last page.
            if (hasMore == body.end() || !hasMore->is_boolean() || !hasMore->get<bool>())
                break;
            // The cursor must move forward: cursor 100 with next 100 or 90 ends the pull as an
            // error.
            if (!next || *next <= cursor) {
                // Asking again from the same cursor would get the same page for ever.
                qWarning().noquote() << "[Sync] failed: the server has more changes but the cursor stays at"
                                     << cursor;
                setStatus(SyncStatus::error);
                outcome = Step::failed;
                break;
            }
        }
    } catch (...) {
        // Pages already applied stay applied; the screens must still see them.
        if (any && guard.engineAlive())
            dataChanged();
        // Rethrown, so the run still ends on Abandoned or the failure.
        throw;
    }
    if (any)
        dataChanged();
    co_return outcome;
}
