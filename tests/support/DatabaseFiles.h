#pragma once

#include <QByteArray>
#include <QString>

// Database files in the states a start-up may meet, for tests of what the program does with them.
namespace testsupport {

// A database of this program's schema at `path`, with `userVersion` written over its schema version
// when given (a file of a newer program).
void writeDatabase(const QString& path, int userVersion = 0);

// A database of this program's schema whose page holding the products table is overwritten with
// garbage: it opens and reads its version, but PRAGMA quick_check reports the damage.
void writeDatabaseWithDamagedPage(const QString& path);

// The whole file, or a null array when it cannot be read.
QByteArray fileBytes(const QString& path);

} // namespace testsupport
