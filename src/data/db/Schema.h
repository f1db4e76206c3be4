#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

class SqliteConnection;

// The file's schema version is above Schema::version: a newer program wrote it, and this one must
// neither read nor write it.
class NewerSchemaError : public std::runtime_error {
public:
    explicit NewerSchemaError(long long fileVersion);
    [[nodiscard]] long long fileVersion() const noexcept { return m_fileVersion; }

private:
    long long m_fileVersion;
};

// The file is another program's: it does not hold this program's tables, whatever its schema version
// says (Schema::refuseForeignOrNewer). This program must neither read nor write it. The message says
// what the file lacks, for the log.
class ForeignFileError : public std::runtime_error {
public:
    explicit ForeignFileError(const std::string& why);
};

// The local database's tables and indexes, and the steps that make a connection ready for use.
class Schema {
public:
    // The schema version kept in PRAGMA user_version. There is one version and no migrations.
    static constexpr int version = 1;

    // Runs the configure step and judges the file (refuseForeignOrNewer); when the file is new, creates
    // every table and index, the opening indexes included, and sets user_version, in one transaction: a
    // failure or a crash half way leaves the file as it was. A file that has its schema is not written to
    // (the indexes it lacks come from addMissingIndexes). Returns true when it created the schema.
    // Throws ForeignFileError or NewerSchemaError, having changed nothing, for a file it must not use.
    static bool prepare(SqliteConnection& conn);

    // The step of prepare after the file was judged: for a file found new, creates the schema as
    // prepare says; any other file is left as it is. Returns true when it created the schema.
    static bool createIfNew(SqliteConnection& conn);

    // Judges the file as it was found, only reading it. A new file (no schema objects, user_version 0)
    // passes. Otherwise the file is this program's when its user_version is one this program writes (1
    // and up) and it holds every table of tableNames() with at least the columns this program made it
    // with; anything else is another program's file (ForeignFileError), whatever its version. Indexes
    // are not judged (an earlier release's file lacks the opening ones; addMissingIndexes makes any
    // that are missing), nor are tables and columns beyond ours (sqlite_stat1 after an ANALYZE, or what
    // a later version added). A file of this program whose user_version is above `version` throws
    // NewerSchemaError.
    static void refuseForeignOrNewer(SqliteConnection& conn);

    // Creates every index of indexNames() and openingIndexNames() that the file lacks (the opening ones
    // in a file of an earlier release, which keeps its schema version; any other that was dropped), in
    // one transaction: a failure leaves none of them. A file that has them all is not changed. Only for
    // a file found sound and writable; on a large file it reads every movement, so it runs after the
    // file was judged, never as part of the verdict.
    static void addMissingIndexes(SqliteConnection& conn);

    // Settings of every opening: PRAGMA foreign_keys = ON.
    static void configure(SqliteConnection& conn);

    // The table names in order of creation.
    [[nodiscard]] static const std::vector<std::string_view>& tableNames();
    // The index names in order of creation.
    [[nodiscard]] static const std::vector<std::string_view>& indexNames();
    // The indexes of the report queries, which a file of an earlier program lacks (it keeps its schema
    // version; addMissingIndexes adds them): in order of creation, after the rest.
    [[nodiscard]] static const std::vector<std::string_view>& openingIndexNames();
};
