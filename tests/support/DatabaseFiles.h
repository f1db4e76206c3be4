#pragma once

#include <QByteArray>
#include <QString>

// Database files in the states a start-up may meet, for tests of what the program does with them.
namespace testsupport {

// Which program left the file: this one, or the release before, whose files lack the indexes that
// this one adds once it has judged a file (Schema::openingIndexNames).
enum class Release { Current, Previous };

// A database of this program's schema at `path`, with `userVersion` written over its schema version
// when given (a file of a newer program).
void writeDatabase(const QString& path, int userVersion = 0, Release release = Release::Current);

// Another program's database: three tables of its own, one of them named as one of ours (products),
// with a row each, and `userVersion` as its data version.
void writeForeignDatabase(const QString& path, int userVersion);

// A database of this program's schema whose page holding the products table is overwritten with
// garbage: it opens and reads its version, but PRAGMA quick_check reports the damage.
void writeDatabaseWithDamagedPage(const QString& path, Release release = Release::Current);

// The whole file, or a null array when it cannot be read.
QByteArray fileBytes(const QString& path);

} // namespace testsupport
