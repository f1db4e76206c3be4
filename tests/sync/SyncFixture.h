#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/TempDatabase.h"
#include "sync/SyncEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A sync engine over a database in a temporary folder and a fake server, with a fixed clock.
// The server's default answers: the shop has no data, every pushed mutation is "ok" with
// version 1, and the pull has no changes. Tests override a route with m_server.on().
//
// The engine's session getters read m_token, m_userId and m_email; the database is bound to
// user "u1" (a@shop.in) unless a test calls unbind().
class SyncFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes m_engine (replacing an earlier one).
    void makeEngine(SyncEngineOptions options = {});
    [[nodiscard]] SyncEngineOptions fastOptions() const;

    // One run, waited for.
    void sync();
    // Runs the event loop until `done` or the time is up; answers `done()`.
    bool waitFor(const std::function<bool()>& done);

    // Database access, on the worker.
    template <class F> auto onDb(F job) { return testsupport::awaitTask(m_db.helper().run(std::move(job))); }
    void exec(const std::string& sql);
    [[nodiscard]] qint64 number(const std::string& sql);
    [[nodiscard]] std::optional<QString> text(const std::string& sql);
    // Every row of `sql`, its columns joined by blanks (NULL as "-").
    [[nodiscard]] std::vector<std::string> rows(const std::string& sql);

    void unbind();
    void insertProduct(const QString& id, const QString& name, qint64 version = 0);
    void insertBatch(const QString& id, const QString& productId, qint64 serverQty = 0, qint64 version = 0);
    void insertMovement(const QString& id, const QString& batchId, qint64 delta, int synced = 0);
    // Queues through the outbox writer, as the stock store does.
    void queueUpsert(const QString& table, const QString& rowId, const Json& data, qint64 base = 0);
    void queueMovement(const QString& movementId, const QString& batchId, qint64 delta);
    void queueDelete(const QString& table, const QString& rowId, qint64 base = 0);
    void markAllSent();

    [[nodiscard]] std::vector<RecordedRequest> pushes() const;
    [[nodiscard]] std::vector<RecordedRequest> pulls() const;
    // Mutation ids of one push request.
    [[nodiscard]] static std::vector<std::string> mutationIds(const RecordedRequest& push);

    // A push route answering each mutation by `answer(mutation)`.
    void answerPushes(std::function<Json(const Json& mutation)> answer);
    // Pull pages answered in order by `since`: page i is given for since == cursors[i].
    void answerPulls(std::vector<std::pair<std::string, Json>> pagesBySince);

    testsupport::TempDatabase m_db{QStringLiteral("sync.db")};
    FakeServer m_server;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};

    std::optional<QString> m_token = QStringLiteral("tok-1");
    std::optional<QString> m_userId = QStringLiteral("u1");
    std::optional<QString> m_email = QStringLiteral("a@shop.in");
    int m_deviceIdCalls = 0;

    int m_dataChanged = 0;
    std::vector<QString> m_rejectedTokens;
    std::unique_ptr<SyncEngine> m_engine;
};
