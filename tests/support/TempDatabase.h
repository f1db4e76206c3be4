#pragma once

#include "data/db/DatabaseHelper.h"
#include "support/AwaitTask.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A stock database in a fresh temporary folder, opened with the schema, for tests. Fixtures hold
// one as a member declared before whatever uses it; the folder and everything in it go with it.
//
//     testsupport::TempDatabase m_db;
//     MedicineProvider stock(m_db.helper(), m_clock);
//     m_db.run([](SqliteConnection& conn) { ... });
class TempDatabase {
public:
    // The database `fileName` (a path below the folder); opened at once unless `open` is false.
    explicit TempDatabase(const QString& fileName = QStringLiteral("stock.db"), bool open = true);
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    [[nodiscard]] DatabaseHelper& helper() const { return *m_helper; }
    [[nodiscard]] const QString& path() const { return m_helper->path(); }
    // Another file in the same temporary folder.
    [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Runs `job` on the database worker and waits for it; its exception is rethrown.
    template <class F> auto run(F job) const { return awaitTask(m_helper->run(std::move(job))); }
    // Waits until every job sent to the worker before now has run and its caller has had the answer:
    // jobs run, and answer, in the order they were sent. What such an answer starts at once has started.
    void drain() const {
        run([](SqliteConnection&) {});
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DatabaseHelper> m_helper;
};

} // namespace testsupport
