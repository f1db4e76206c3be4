#pragma once

#include <optional>
#include <string>

class SqliteConnection;

// The inspection of an open database file before the program relies on it.
class DatabaseCheck {
public:
    // What PRAGMA quick_check reports first when the file is damaged (or the error that stopped the
    // check itself); none when the file is sound. Reads every page, so it costs time in proportion to
    // the file's size: run it once, when the program starts.
    [[nodiscard]] static std::optional<std::string> damage(SqliteConnection& conn);

    // Makes a change to the file and takes it back, so that a file SQLite cannot change shows now, with
    // SQLite's error, rather than at the first save: a read-only file, or one in a folder that takes no
    // journal beside it. The file keeps every byte. Throws SqliteError.
    static void tryChange(SqliteConnection& conn);
};
