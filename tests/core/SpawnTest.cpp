/*
 * Checks spawn(), which starts a coroutine task on behalf of a QObject owner and logs any
 * exception that escapes it as one line. The line names the owner's class and object name, only
 * the class once the owner has been destroyed, or a general phrase when there is no owner. A task
 * that ends normally logs nothing.
 */
#include "core/Spawn.h"

#include "support/LogCapture.h"

#include <QCoroTimer>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;
using testsupport::LogCapture;

namespace {

// Sleeps first so the task outlives the call to spawn(), then sets the flag before any throw, so
// the test knows when the task has finished.
QCoro::Task<> later(bool fail, bool* finished) {
    co_await QCoro::sleepFor(5ms);
    *finished = true;
    if (fail)
        throw std::runtime_error("the disk is full");
}

// Throws before its first suspension, so the failure happens while spawn() is still starting the
// task.
QCoro::Task<> failAtOnce() {
    throw std::logic_error("bad state");
    co_return;
}

} // namespace

TEST(SpawnTest, AnEscapingExceptionIsLoggedInOneLineNamingTheOwner) {
    LogCapture log;
    QObject owner;
    owner.setObjectName(QStringLiteral("saver"));
    bool quiet = false;
    bool loud = false;
    spawn(&owner, later(false, &quiet));
    spawn(&owner, later(true, &loud));
    ASSERT_TRUE(QTest::qWaitFor([&] { return quiet && loud; }));
    // Gives the event loop one more turn after the flags are set, so the logging that follows the
    // task's end has run before the log is read.
    QTest::qWait(1);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[Task] QObject (saver) failed: the disk is full")});
}

TEST(SpawnTest, AnOwnerGoneBeforeItsTaskEndsIsNotTouched) {
    LogCapture log;
    auto owner = std::make_unique<QObject>();
    bool finished = false;
    spawn(owner.get(), later(true, &finished));
    // Destroys the owner while its task is still sleeping, so the failure is reported after the
    // owner is gone.
    owner.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }));
    QTest::qWait(1);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[Task] QObject failed: the disk is full")});
}

TEST(SpawnTest, ATaskThatFailsAtOnceIsStillLogged) {
    LogCapture log;
    spawn(nullptr, failAtOnce());
    // Read at once, with no waiting, because the failure and its log line come during the spawn()
    // call itself.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[Task] a background task failed: bad state")});
}
