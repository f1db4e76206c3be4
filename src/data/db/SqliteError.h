#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

// A failed SQLite call. The message always carries sqlite3_errmsg, prefixed by what was attempted
// (the SQL text, which never holds values: every value is bound).
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);

    // An error from the last call on `db`, with `resultCode` as that call returned it.
    [[nodiscard]] static SqliteError fromDb(sqlite3* db, int resultCode, std::string_view context);

    // The SQLite result code (extended where SQLite gives one).
    [[nodiscard]] int code() const noexcept { return m_code; }

private:
    int m_code;
};
