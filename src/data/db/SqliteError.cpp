/*
 * Turns a failed SQLite call into SqliteError, taking the extended code and message from the
 * handle when there is one and from the returned code otherwise.
 */
#include "data/db/SqliteError.h"

#include <sqlite3.h>

SqliteError::SqliteError(int code, const std::string& message)
    : std::runtime_error(message)
    , m_code(code) {}

SqliteError SqliteError::fromDb(sqlite3* db, int resultCode, std::string_view context) {
    const int code = db ? sqlite3_extended_errcode(db) : resultCode;
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    std::string message(context);
    // An empty context gives the bare message.
    if (!message.empty())
        message += ": ";
    message += text ? text : "unknown error";
    return SqliteError(code, message);
}
