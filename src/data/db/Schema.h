#pragma once

#include <string_view>
#include <vector>

class SqliteConnection;

// The local database's tables and indexes, and the steps that make a connection ready for use.
class Schema {
public:
    // The schema version kept in PRAGMA user_version. There is one version and no migrations.
    static constexpr int version = 1;

    // Runs the configure step, then, when the file is new (user_version 0), creates every table
    // and index and sets user_version, all in one transaction: a failure or a crash half way
    // leaves a file that the next opening creates again. Returns true when it created the schema.
    static bool prepare(SqliteConnection& conn);

    // Settings of every opening: PRAGMA foreign_keys = ON.
    static void configure(SqliteConnection& conn);

    // The table names in order of creation.
    [[nodiscard]] static const std::vector<std::string_view>& tableNames();
    // The index names in order of creation.
    [[nodiscard]] static const std::vector<std::string_view>& indexNames();
};
