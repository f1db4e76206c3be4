/*
 * Checks how Outbox writes to the outbox table and reads it back. An upsert merges into the
 * pending, unsent entry for the same table and row, and several cases always start a new entry
 * instead. The tests also cover mutation ids and clock times, failures that undo the whole
 * transaction, change notices that arrive only after a commit and on the thread running the event
 * loop, and how takePushBatch picks and marks entries. Each test gets a fresh SQLite file in a
 * temporary directory, prepared by Schema::prepare, written with a fixed clock and read back in
 * seq order through outboxRows.
 */
#include "data/repositories/Outbox.h"
#include "data/repositories/OutboxNotifier.h"

#include "core/Clock.h"
#include "data/db/DatabaseWorker.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Table names passed to the Outbox calls and shown as the first word of each outboxRows line.
const QString kProducts = QStringLiteral("products");
const QString kBatches = QStringLiteral("batches");

// The outbox as "table op row base data result", in queue order.
std::vector<std::string> outboxRows(SqliteConnection& conn) {
    // Each line joins seven columns with spaces. A NULL base_version prints as "-", and the result
    // column is appended only when it is not NULL, so a fresh entry reads like "products upsert p1
    // - {"name":"A"} pending".
    SqliteStatement st = conn.prepare("SELECT table_name, op, row_id, base_version, data, status, result "
                                      "FROM outbox ORDER BY seq");
    std::vector<std::string> rows;
    while (st.step()) {
        // optInt64 gives an empty optional for a NULL base_version, which the writers store for
        // bases of 0 and below.
        const auto base = st.optInt64(3);
        rows.push_back(st.utf8(0) + " " + st.utf8(1) + " " + st.utf8(2) + " " +
                       (base ? std::to_string(*base) : std::string("-")) + " " + st.utf8(4) + " " +
                       st.utf8(5) + (st.isNull(6) ? std::string() : " " + st.utf8(6)));
    }
    return rows;
}

class OutboxTest : public ::testing::Test {
protected:
    // m_conn was already opened on a path inside m_dir when the fixture was built, so this only
    // confirms the directory exists and then creates the schema on that connection.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        Schema::prepare(m_conn);
    }

    // Runs `act` in a transaction of its own and commits it.
    void inTx(const std::function<void(SqliteTransaction&)>& act) {
        // If act throws, commit is never reached and the transaction is destroyed unfinished.
        // BadStoredDataFailsTheWholeChange relies on this to check that nothing from the failed
        // change stays.
        SqliteTransaction tx(m_conn);
        act(tx);
        tx.commit();
    }
    // The defaults are a base version of 0, stored as none, and the products table.
    void upsert(const Json& data, const char* row, qint64 base = 0, const QString& table = kProducts) {
        inTx([&](SqliteTransaction& tx) {
            Outbox::upsert(tx, data, QString::fromLatin1(row), base, table, m_clock);
        });
    }

    // m_dir is declared before m_conn, so the directory exists by the time the connection's file
    // path is built from it.
    QTemporaryDir m_dir;
    SqliteConnection m_conn{m_dir.filePath("outbox.db")};
    // Every row written through m_clock gets created_at 1'700'000'000'000, which later tests
    // compare against.
    FixedClock m_clock{QDateTime::fromMSecsSinceEpoch(1'700'000'000'000)};
};

// Each case starts from an empty outbox on the shared connection, runs its writes and compares the
// exact outbox lines.
TEST_F(OutboxTest, WritingRules) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"create then edit merges, keeping key order",
         [&] {
             // The merge overwrites "name", replaces the null "notes" and appends "barcode" at the
             // end, so keys keep their first-seen order. The second base of 0 leaves the base
             // version as none.
             upsert({{"name", "Crocin"}, {"unit", "Tablets"}, {"pack_size", 10}, {"notes", nullptr}}, "p1");
             upsert({{"notes", "after food"}, {"barcode", "890"}, {"name", "Crocin 650"}}, "p1", 0);
         },
         {R"(products upsert p1 - {"name":"Crocin 650","unit":"Tablets","pack_size":10,"notes":"after food","barcode":"890"} pending)"}},
        {"a sent entry is never merged into",
         [&] {
             upsert({{"name", "A"}}, "p1");
             // kSentMark writes the result {"sent":1}. A marked entry is never merged into, so the
             // next upsert with base 2 gets a row of its own.
             m_conn.execute("UPDATE outbox SET result = ?", Outbox::kSentMark);
             upsert({{"name", "B"}}, "p1", 2);
         },
         {R"(products upsert p1 - {"name":"A"} pending {"sent":1})",
          R"(products upsert p1 2 {"name":"B"} pending)"}},
        {"a refused entry is never merged into",
         [&] {
             upsert({{"name", "A"}}, "p1", 3);
             // A rejected entry with a result is skipped by the merge in the same way, even though
             // the base version is the same.
             m_conn.execute("UPDATE outbox SET status = 'rejected', result = ?", R"({"status":"rejected"})");
             upsert({{"name", "B"}}, "p1", 3);
         },
         {R"(products upsert p1 3 {"name":"A"} rejected {"status":"rejected"})",
          R"(products upsert p1 3 {"name":"B"} pending)"}},
        {"different tables never merge",
         [&] {
             upsert({{"name", "A"}}, "x1");
             upsert({{"batch_no", "B7"}}, "x1", 0, kBatches);
         },
         {R"(products upsert x1 - {"name":"A"} pending)",
          R"(batches upsert x1 - {"batch_no":"B7"} pending)"}},
        {"delete after upsert, then an upsert merges into the first row",
         [&] {
             upsert({{"name", "A"}}, "p1", 4);
             // remove queues a delete with empty data {}. The later upsert still merges into the
             // first upsert, which stays ahead of the delete in seq order.
             inTx([&](SqliteTransaction& tx) { Outbox::remove(tx, "p1", 4, kProducts, m_clock); });
             upsert({{"name", "B"}, {"unit", "Strip"}}, "p1", 4);
         },
         {R"(products upsert p1 4 {"name":"B","unit":"Strip"} pending)", "products delete p1 4 {} pending"}},
        {"base version none for 0 and below, the number from 1",
         [&] {
             // Bases of 0 and -1 are stored as none. 9'000'000'000 needs more than 32 bits and
             // comes back unchanged.
             upsert({{"a", 1}}, "p0", 0);
             upsert({{"a", 1}}, "p1", 1);
             upsert({{"a", 1}}, "p9", 9'000'000'000);
             inTx([&](SqliteTransaction& tx) { Outbox::remove(tx, "pn", -1, kProducts, m_clock); });
         },
         {R"(products upsert p0 - {"a":1} pending)", R"(products upsert p1 1 {"a":1} pending)",
          R"(products upsert p9 9000000000 {"a":1} pending)", "products delete pn - {} pending"}},
        {"movements never merge and carry no base version",
         [&] {
             inTx([&](SqliteTransaction& tx) {
                 // Movements go to the stock_movements table as upserts, each in a row of its own,
                 // even for the same batch.
                 Outbox::movement(tx, "m1", {{"batch_id", "b1"}, {"delta_units", -2}}, m_clock);
                 Outbox::movement(tx, "m2", {{"batch_id", "b1"}, {"delta_units", 5}}, m_clock);
             });
         },
         {R"(stock_movements upsert m1 - {"batch_id":"b1","delta_units":-2} pending)",
          R"(stock_movements upsert m2 - {"batch_id":"b1","delta_units":5} pending)"}},
        {"queueNew never merges",
         [&] {
             upsert({{"name", "A"}}, "p1");
             inTx([&](SqliteTransaction& tx) {
                 Outbox::queueNew(tx, {{"name", "B"}}, "p1", kProducts, m_clock);
             });
         },
         {R"(products upsert p1 - {"name":"A"} pending)", R"(products upsert p1 - {"name":"B"} pending)"}},
        {"integers and reals keep their JSON types",
         [&] {
             // 1100 replaces the integer 1050, and 1.5 stays a real, so the JSON stays free of
             // "1100.0" or "1".
             upsert({{"mrp_paise", 1050}, {"ratio", 1.5}}, "b1", 0, kBatches);
             upsert({{"mrp_paise", 1100}}, "b1", 0, kBatches);
         },
         {R"(batches upsert b1 - {"mrp_paise":1100,"ratio":1.5} pending)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one connection, so the outbox is cleared before each one.
        m_conn.exec("DELETE FROM outbox");
        c.act();
        EXPECT_EQ(outboxRows(m_conn), c.rows);
    }
    // The connection has no notifier, and every row was still written.
    EXPECT_EQ(m_conn.outboxNotifier(), nullptr);
}

// Each entry gets a fresh version-4 UUID, and created_at is the fixed clock time in epoch
// milliseconds.
TEST_F(OutboxTest, RowsCarryNewMutationIdsAndTheClockTime) {
    upsert({{"name", "A"}}, "p1");
    upsert({{"name", "B"}}, "p2");
    SqliteStatement st = m_conn.prepare("SELECT mutation_id, created_at FROM outbox ORDER BY seq");
    // The version nibble must be 4 and the variant nibble one of 8, 9, a or b.
    const QRegularExpression uuid4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QStringList ids;
    while (st.step()) {
        ids << st.text(0);
        EXPECT_TRUE(uuid4.match(ids.back()).hasMatch()) << ids.back().toStdString();
        EXPECT_EQ(st.int64(1), 1'700'000'000'000);
    }
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids[0], ids[1]);
}

// Once an entry's stored data is not a JSON object, the next upsert that would merge into it
// throws. The products insert made earlier in the same transaction is then undone, the bad entry
// stays as it was, and no notice is sent.
TEST_F(OutboxTest, BadStoredDataFailsTheWholeChange) {
    for (const char* stored : {"not json", "[1,2]", "\"text\""}) {
        SCOPED_TRACE(stored);
        m_conn.exec("DELETE FROM outbox; DELETE FROM products");
        upsert({{"name", "A"}}, "p1");
        m_conn.execute("UPDATE outbox SET data = ?", stored);
        // Drains pending events before the notifier is attached, so only notices posted by this
        // iteration's failed change can count.
        QCoreApplication::processEvents();
        int notices = 0;
        OutboxNotifier notifier;
        m_conn.setOutboxNotifier(&notifier);
        QObject::connect(&notifier, &OutboxNotifier::queued, [&] { ++notices; });

        EXPECT_THROW(inTx([&](SqliteTransaction& tx) {
                         m_conn.execute("INSERT INTO products (id, name, name_norm, created_at, updated_at) "
                                        "VALUES (?, ?, ?, ?, ?)",
                                        "p1", "B", "b", 1, 1);
                         // This upsert finds the pending p1 entry with the bad data and throws
                         // while merging into it.
                         Outbox::upsert(tx, {{"name", "B"}}, "p1", 0, kProducts, m_clock);
                     }),
                     std::runtime_error);
        // Notices arrive through the event loop, so the events are processed before checking that
        // none came.
        QCoreApplication::processEvents();
        EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT COUNT(*) FROM products")), 0);
        EXPECT_EQ(outboxRows(m_conn),
                  std::vector<std::string>{"products upsert p1 - " + std::string(stored) + " pending"});
        EXPECT_EQ(notices, 0);
        // The notifier is local to this iteration, so the connection's pointer to it is cleared
        // before it goes out of scope.
        m_conn.setOutboxNotifier(nullptr);
    }
    inTx([&](SqliteTransaction& tx) {
        // New data must be a JSON object. An array for upsert and a string for movement both throw
        // invalid_argument before anything is written.
        EXPECT_THROW(Outbox::upsert(tx, Json::array({1}), "p2", 0, kProducts, m_clock),
                     std::invalid_argument);
        EXPECT_THROW(Outbox::movement(tx, "m1", Json("x"), m_clock), std::invalid_argument);
    });
}

// Three writes in one transaction give exactly one notice, delivered only after commit and on this
// thread. A rolled-back transaction and a queueNew give none, and an explicit notifyQueued gives
// one.
TEST_F(OutboxTest, NoticeComesOnceAfterCommitOnTheUiThread) {
    std::vector<QThread*> calls;
    OutboxNotifier notifier;
    m_conn.setOutboxNotifier(&notifier);
    QObject::connect(&notifier, &OutboxNotifier::queued, [&] { calls.push_back(QThread::currentThread()); });

    {
        SqliteTransaction tx(m_conn);
        Outbox::upsert(tx, {{"name", "A"}}, "p1", 0, kProducts, m_clock);
        Outbox::remove(tx, "p2", 1, kProducts, m_clock);
        Outbox::movement(tx, "m1", {{"delta_units", 1}}, m_clock);
        // Processing events while the transaction is still open shows that no notice was posted
        // early.
        QCoreApplication::processEvents();
        EXPECT_TRUE(calls.empty()) << "hook called while the transaction was open";
        tx.commit();
    }
    QCoreApplication::processEvents();
    // One entry, not three: the writes of one commit share a single notice.
    EXPECT_EQ(calls, std::vector<QThread*>{QThread::currentThread()});

    calls.clear();
    {
        SqliteTransaction tx(m_conn);
        Outbox::upsert(tx, {{"name", "B"}}, "p3", 0, kProducts, m_clock);
    } // rolled back
    // queueNew commits without any notice, and notifyQueued below is what sends it.
    inTx([&](SqliteTransaction& tx) { Outbox::queueNew(tx, {{"name", "C"}}, "p4", kProducts, m_clock); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls.empty());

    Outbox::notifyQueued(m_conn); // what a bulk writer does after its commit
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.size(), 1u);
    m_conn.setOutboxNotifier(nullptr);
}

TEST_F(OutboxTest, NoticeOfACommitOnTheWorkerReachesTheUiThread) {
    OutboxNotifier notifier;
    std::vector<QThread*> calls;
    QObject::connect(&notifier, &OutboxNotifier::queued, [&] { calls.push_back(QThread::currentThread()); });
    DatabaseWorker worker;
    // The open callback runs for the worker's own connection. It creates the schema and attaches
    // the notifier there, so the commit below happens on the worker's connection.
    ASSERT_TRUE(testsupport::awaitTask(worker.open(m_dir.filePath("worker.db"), [&](SqliteConnection& conn) {
        Schema::prepare(conn);
        conn.setOutboxNotifier(&notifier);
    })));

    const QThread* committedOn =
        testsupport::awaitTask(worker.run([](SqliteConnection& conn) -> const QThread* {
            SqliteTransaction tx(conn);
            Outbox::upsert(tx, {{"name", "A"}}, "p1", 0, kProducts, SystemClock::instance());
            tx.commit();
            return QThread::currentThread();
        }));
    QCoreApplication::processEvents();
    // The commit ran on the worker's thread, yet the slot ran on the test thread once its events
    // were processed.
    EXPECT_EQ(committedOn, worker.thread());
    EXPECT_EQ(calls, std::vector<QThread*>{QThread::currentThread()});
}

// The outbox holds two p1 products entries (an upsert and then a delete), a p1 batches entry, a p3
// entry already marked sent and a rejected p4 entry. takePushBatch returns the first entry of each
// table and row in seq order, marks each with the sent mark, and leaves out rejected entries and
// entries that wait behind another.
TEST_F(OutboxTest, PushBatchTakesTheFirstEntryOfEachRowAndMarksIt) {
    upsert({{"name", "A"}}, "p1");
    inTx([&](SqliteTransaction& tx) { Outbox::remove(tx, "p1", 0, kProducts, m_clock); });
    upsert({{"batch_no", "X"}}, "p1", 0, kBatches);
    upsert({{"name", "C"}}, "p3", 5);
    // p3 is marked before the batch is taken, and the expected batch still includes it with the
    // same mark.
    m_conn.execute("UPDATE outbox SET result = ? WHERE row_id = 'p3'", Outbox::kSentMark);
    upsert({{"name", "D"}}, "p4");
    m_conn.execute("UPDATE outbox SET status = 'rejected', result = '{}' WHERE row_id = 'p4'");

    const std::vector<OutboxEntry> batch = Outbox::takePushBatch(m_conn);
    std::vector<std::string> taken;
    for (const OutboxEntry& e : batch)
        taken.push_back(
            (e.tableName + " " + e.op + " " + e.rowId + " " + e.result.value_or("-")).toStdString() + " " +
            e.data);
    EXPECT_EQ(taken, (std::vector<std::string>{R"(products upsert p1 {"sent":1} {"name":"A"})",
                                               R"(batches upsert p1 {"sent":1} {"batch_no":"X"})",
                                               R"(products upsert p3 {"sent":1} {"name":"C"})"}));
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[2].baseVersion, 5);
    EXPECT_EQ(batch[0].baseVersion, std::nullopt);
    EXPECT_EQ(batch[0].createdAt, 1'700'000'000'000);
    // takePushBatch finishes any transaction it opens, so the connection is idle afterwards.
    EXPECT_FALSE(m_conn.inTransaction());

    // A change after the mark gets an entry of its own; the delete waits unmarked.
    upsert({{"name", "A2"}}, "p1");
    // The new p1 upsert cannot merge into the marked entry, so it is queued last. The delete
    // between them keeps no result.
    EXPECT_EQ(outboxRows(m_conn),
              (std::vector<std::string>{R"(products upsert p1 - {"name":"A"} pending {"sent":1})",
                                        "products delete p1 - {} pending",
                                        R"(batches upsert p1 - {"batch_no":"X"} pending {"sent":1})",
                                        R"(products upsert p3 5 {"name":"C"} pending {"sent":1})",
                                        R"(products upsert p4 - {"name":"D"} rejected {})",
                                        R"(products upsert p1 - {"name":"A2"} pending)"}));
}

// 250 entries for distinct rows are queued. The default limit yields the first 200 by seq, r0 to
// r199, marks only those and leaves 50 with a NULL result. A limit of 0 returns nothing.
TEST_F(OutboxTest, PushBatchReadsAtMostTheLimit) {
    inTx([&](SqliteTransaction& tx) {
        for (int i = 0; i < 250; ++i)
            Outbox::queueNew(tx, {{"i", i}}, QStringLiteral("r%1").arg(i), kProducts, m_clock);
    });
    const auto first = Outbox::takePushBatch(m_conn);
    ASSERT_EQ(first.size(), 200u);
    EXPECT_EQ(first.front().rowId, QStringLiteral("r0"));
    EXPECT_EQ(first.back().rowId, QStringLiteral("r199"));
    // Entries still without a result are the ones left unmarked by the batch.
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT COUNT(*) FROM outbox WHERE result IS NULL")), 50);
    EXPECT_TRUE(Outbox::takePushBatch(m_conn, 0).empty());
}

} // namespace
