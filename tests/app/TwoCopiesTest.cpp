#include "services/SingleInstance.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the real program, the host with its app library, as a user would start it, on a private home:
// its data folder, settings and cache lie in a temporary folder.
class TwoCopiesTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto& copy : m_copies) {
            if (copy->state() != QProcess::NotRunning) {
                copy->kill();
                copy->waitForFinished(testsupport::kEventWaitMs);
            }
        }
    }

    QProcess* start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The font library's process-long caches are not the program's leaks.
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions());
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(env);
        copy->setProgram(QStringLiteral(QUILLORA_PROGRAM));
        copy->start();
        EXPECT_TRUE(copy->waitForStarted(testsupport::kEventWaitMs)) << copy->errorString().toStdString();
        m_copies.push_back(std::move(copy));
        return m_copies.back().get();
    }

    [[nodiscard]] QString dataFolder() const {
        return m_home.filePath(QStringLiteral("data/Quillora/Quillora"));
    }
    [[nodiscard]] QString lockPath() const { return QDir(dataFolder()).filePath(SingleInstance::kLockFile); }

    // The process id written in the data folder's lock file; 0 when there is none.
    [[nodiscard]] qint64 lockOwner() const {
        QLockFile lock(lockPath());
        qint64 pid = 0;
        QString host;
        QString app;
        return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
    }

    // True once the copy holding the lock listens for later starts: it does so after its first frame,
    // a while after it took the lock (seconds on a loaded machine with the sanitizer).
    [[nodiscard]] bool listening() const {
        const QString name = SingleInstance(dataFolder()).serverName();
        return QFileInfo(QDir(QDir::tempPath()).filePath(name)).exists();
    }

    QString suppressions() {
        const QString path = m_home.filePath(QStringLiteral("lsan.supp"));
        QFile file(path);
        if (!QFile::exists(path) && file.open(QIODevice::WriteOnly))
            file.write("leak:libfontconfig.so\n");
        return path;
    }

    static bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, testsupport::kEventWaitMs);
    }

    QTemporaryDir m_home;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

} // namespace

TEST_F(TwoCopiesTest, ASecondCopyBringsTheFirstForwardAndExitsWithZero) {
    QProcess* first = start();
    ASSERT_TRUE(waitUntil([&] { return lockOwner() == first->processId(); }));
    // The second start comes once the first window is up, as a user's would. (A start while the
    // first is still starting asks again for a few seconds; on a loaded machine the first may take
    // longer than that to listen, and the second then rightly reports a copy that does not answer.)
    ASSERT_TRUE(waitUntil([&] { return listening(); }));

    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(testsupport::kEventWaitMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_TRUE(second->readAllStandardError().contains("its window was brought forward"));

    QByteArray firstLog;
    EXPECT_TRUE(waitUntil([&] {
        firstLog += first->readAllStandardError();
        return firstLog.contains("another start asked this window to come forward");
    })) << firstLog.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(lockOwner(), first->processId());
}

TEST_F(TwoCopiesTest, TheLockOfAKilledCopyDoesNotBlockTheNextStart) {
    QProcess* killed = start();
    ASSERT_TRUE(waitUntil([&] { return lockOwner() == killed->processId(); }));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(testsupport::kEventWaitMs));
    // Killed without a chance to clean up: its lock file stays behind.
    ASSERT_TRUE(QFile::exists(lockPath()));

    QProcess* next = start();
    EXPECT_TRUE(waitUntil([&] { return lockOwner() == next->processId(); }));
    EXPECT_EQ(next->state(), QProcess::Running) << next->readAllStandardError().toStdString();
}
