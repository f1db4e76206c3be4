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

// The file holds tables but no schema version of this program: another program's database, which this
// one must neither read nor write.
class ForeignFileError : public std::runtime_error {
public:
    ForeignFileError();
};

// The local database's tables and indexes, and the steps that make a connection ready for use.
class Schema {
public:
    // The schema version kept in PRAGMA user_version. There is one version and no migrations.
    static constexpr int version = 1;

    // Runs the configure step and reads the file's version; when the file is new (user_version 0),
    // creates every table and index, the opening indexes included, and sets user_version, in one
    // transaction: a failure or a crash half way leaves the file as it was. A file that has its schema
    // is not written to (its missing opening indexes come from addOpeningIndexes). Returns true when
    // it created the schema. Throws NewerSchemaError, having changed nothing, when user_version is
    // above `version`, and ForeignFileError when the file is another program's (refuseForeign).
    static bool prepare(SqliteConnection& conn);

    // Throws NewerSchemaError when the file's user_version is above `version`. Only reads.
    static void refuseNewer(SqliteConnection& conn);
    // Throws ForeignFileError when the file has no schema version (user_version 0) yet holds tables,
    // indexes or views: this program makes its schema and sets its version in one transaction, so such
    // a file was made by another program. Only reads.
    static void refuseForeign(SqliteConnection& conn);

    // Creates the opening indexes the file lacks (a file of an earlier release, which keeps its schema
    // version), in one transaction: a failure leaves none of them. Only for a file found sound and
    // writable; on a large file it reads every movement, so it runs after the file was judged, never
    // as part of the verdict.
    static void addOpeningIndexes(SqliteConnection& conn);

    // Settings of every opening: PRAGMA foreign_keys = ON.
    static void configure(SqliteConnection& conn);

    // The table names in order of creation.
    [[nodiscard]] static const std::vector<std::string_view>& tableNames();
    // The index names in order of creation.
    [[nodiscard]] static const std::vector<std::string_view>& indexNames();
    // The indexes of the report queries, added by addOpeningIndexes to a file that lacks them (a file
    // of an earlier program, which keeps its schema version): in order of creation, after the rest.
    [[nodiscard]] static const std::vector<std::string_view>& openingIndexNames();
};
