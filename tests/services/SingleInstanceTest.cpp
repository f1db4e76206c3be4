#include "services/SingleInstance.h"

#include "support/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

TEST(SingleInstanceTest, OneCopyHoldsTheFolderAndALaterOneAsksItToComeForward) {
    QTemporaryDir dir;
    auto first = std::make_unique<SingleInstance>(dir.path());
    ASSERT_EQ(first->claim(), SingleInstance::Claim::Held);
    QSignalSpy forward(first.get(), &SingleInstance::comeForwardRequested);

    // The holder listens only once its window is drawn: a later start asking before that is
    // answered as soon as it does.
    SingleInstance second(dir.path());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::OtherCopy);
    QTimer::singleShot(300ms, first.get(), [&first] { first->listen(); });
    EXPECT_TRUE(testsupport::awaitTask(second.askOtherCopyToComeForward()));
    EXPECT_EQ(forward.count(), 1);

    // The same folder reached by another path is still the one copy's.
    SingleInstance sameFolder(dir.path() + QStringLiteral("/./"));
    EXPECT_EQ(sameFolder.serverName(), first->serverName());
    EXPECT_EQ(sameFolder.claim(), SingleInstance::Claim::OtherCopy);

    // Once the first copy ends, the folder is free again.
    first.reset();
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(SingleInstance::kLockFile)));
    SingleInstance next(dir.path());
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Held);
}

TEST(SingleInstanceTest, ACopyThatDoesNotAnswerIsReportedAfterThePatience) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Held);
    // A listener that takes the connection but never answers stands for a copy that hangs.
    SingleInstance second(dir.path());
    QLocalServer::removeServer(second.serverName());
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(second.serverName()));
    EXPECT_FALSE(testsupport::awaitTask(second.askOtherCopyToComeForward(300ms)));
}

TEST(SingleInstanceTest, AFolderThatCannotTakeTheLockIsNamed) {
    QTemporaryDir dir;
    SingleInstance missing(dir.filePath(QStringLiteral("absent/deeper")));
    EXPECT_EQ(missing.claim(), SingleInstance::Claim::Failed);
    EXPECT_FALSE(missing.errorText().isEmpty());
}
