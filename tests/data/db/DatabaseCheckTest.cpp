/*
 * Checks DatabaseCheck::tryChange(), which makes a change to the database and takes it back. On a
 * normal file, no byte of the file changes and no transaction is left open. When the file is
 * writable but its folder is read-only, SQLite cannot create its journal beside the file. The
 * check must then fail with SQLITE_READONLY_DIRECTORY and leave no transaction open, no changed
 * bytes and no stray file in the folder.
 */
#include "data/db/DatabaseCheck.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"
#include "support/DatabaseFiles.h"
#include "support/FilePermissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

// A change tried and taken back leaves every byte of the file, and meets what a save would meet: a
// writable file whose folder takes no journal beside it cannot be changed.
TEST(DatabaseCheckTest, ATriedChangeLeavesTheFileAsItWasAndMeetsAFolderThatTakesNoJournal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("shop"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("tovrin.db"));
    testsupport::writeDatabase(path);
    const QByteArray before = testsupport::fileBytes(path);
    {
        SqliteConnection conn(path);
        EXPECT_NO_THROW(DatabaseCheck::tryChange(conn));
        EXPECT_FALSE(conn.inTransaction());
    }
    EXPECT_EQ(testsupport::fileBytes(path), before);

    // Removes write permission from the folder only: the database file keeps its own permissions.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        testsupport::ObeyFilePermissions obey;
        SqliteConnection conn(path);
        // The file itself is still writable, so any refusal must come from the folder.
        EXPECT_FALSE(conn.isReadOnly()) << "the file itself stays writable";
        try {
            DatabaseCheck::tryChange(conn);
            ADD_FAILURE() << "changed a file whose folder takes no journal";
        } catch (const SqliteError& error) {
            // The error code must name the folder as the cause, not a read-only file or a generic
            // I/O error.
            EXPECT_EQ(error.code(), SQLITE_READONLY_DIRECTORY) << error.what();
        }
        EXPECT_FALSE(conn.inTransaction());
    }
    // Gives back write permission so the temporary folder and its contents can be removed when the
    // test ends.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_EQ(testsupport::fileBytes(path), before);
    // Only the database file is left in the folder: no journal or other file stayed behind after
    // the failed attempt.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("tovrin.db")});
}
