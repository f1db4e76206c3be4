#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class DatabaseHelper;

// Opens the stock database while the program starts, so that a file it cannot use stops the start with
// a sentence naming the cause instead of showing an empty, healthy shop.
//
//     if (const std::optional<QString> problem = co_await StartupDatabase::open(database, path))
//         fail(*problem);
//
// A missing file is created, readable by its owner only (it holds the account e-mail and the shop's
// prices). A file that exists is never recreated or overwritten: it is opened and checked (PRAGMA
// quick_check, writable, schema not newer than this program's) before anything changes it, so a damaged
// or foreign file stays as it was, to be recovered or restored.
class StartupDatabase {
public:
    // None when the database is open and fit for use; otherwise the sentence for the error window.
    // `path` is the file that `database` opens.
    static QCoro::Task<std::optional<QString>> open(DatabaseHelper& database, QString path);

    // "The stock database could not be opened: <reason>. ..." with where the file is kept.
    [[nodiscard]] static QString openFailure(const QString& reason, const QString& path);
    // The sentence for a file written by a newer version of the program.
    [[nodiscard]] static QString newerSchema(long long fileVersion, const QString& path);
};
