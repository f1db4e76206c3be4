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
// prices). A file that exists is never recreated or overwritten: it is opened and judged (holding this
// program's tables and not of a newer version, PRAGMA quick_check, writable where it lies) before
// anything is written to it, so a damaged, read-only or foreign file stays as it was, to be recovered or
// restored.
// The window's sentence never quotes SQL; SQLite's whole message goes to the log. Once the program
// runs on a sound file, addMissingIndexes gives it the indexes it may lack.
class StartupDatabase {
public:
    // None when the database is open and fit for use; otherwise the sentence for the error window.
    // `path` is the file that `database` opens.
    static QCoro::Task<std::optional<QString>> open(DatabaseHelper& database, QString path);

    // Adds the indexes the file lacks (Schema::addMissingIndexes: the report indexes a file of an
    // earlier release lacks, or any other that was dropped), on the database worker, after the jobs
    // already sent to it. A failure (a full disk) is logged and changes nothing: every query works
    // without them, only more slowly, and the next start tries again. Never throws.
    static QCoro::Task<> addMissingIndexes(DatabaseHelper& database);

    // "The stock database could not be opened: <reason>. ..." with where the file is kept.
    [[nodiscard]] static QString openFailure(const QString& reason, const QString& path);
    // The sentence for a file written by a newer version of the program.
    [[nodiscard]] static QString newerSchema(long long fileVersion, const QString& path);
};
