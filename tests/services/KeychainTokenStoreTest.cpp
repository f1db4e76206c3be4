#include "services/KeychainTokenStore.h"

#include "support/AwaitTask.h"
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Without any keyring service (no session bus at all), writing the token fails with the store's
// error and leaves no copy of it in a file anywhere under the user's folders: the keychain
// library's plain-text fallback stays off.
TEST(KeychainTokenStoreTest, NoKeyringServiceMeansAFailureAndNoPlainTextFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath(QStringLiteral("no-bus")).toUtf8());

    KeychainTokenStore store;
    const QString token = QStringLiteral("secret-token-4711");
    const std::optional<QString> error = testsupport::awaitTask(store.write(token));
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());

    QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(token.toUtf8())) << file.fileName().toStdString();
    }
    const TokenStore::ReadResult read = testsupport::awaitTask(store.read());
    EXPECT_EQ(read.token, std::nullopt);
}
