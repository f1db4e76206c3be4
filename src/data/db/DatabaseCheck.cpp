#include "data/db/DatabaseCheck.h"

#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"
#include "data/db/SqliteTransaction.h"

#include <sqlite3.h>

#include <string>
#include <variant>

std::optional<std::string> DatabaseCheck::damage(SqliteConnection& conn) {
    try {
        // One row "ok" for a sound file; otherwise up to this many rows, each naming a fault.
        SqliteStatement check = conn.prepare("PRAGMA quick_check(1)");
        if (!check.step())
            return std::string("the check gave no answer");
        const SqliteValue first = check.value(0);
        const auto* text = std::get_if<QString>(&first);
        if (text && *text == QStringLiteral("ok"))
            return std::nullopt;
        return text ? text->toStdString() : std::string("the check gave no answer");
    } catch (const SqliteError& error) {
        // SQLite's own words for the fault, without the statement that met it.
        return std::string(sqlite3_errstr(error.code()));
    }
}

void DatabaseCheck::tryChange(SqliteConnection& conn) {
    const SqliteValue current = conn.scalar("PRAGMA user_version");
    const auto* version = std::get_if<qint64>(&current);
    SqliteTransaction tx(conn);
    // Writing the version the file holds changes its first page, for which SQLite opens its journal
    // beside the file. The guard takes the change back.
    conn.exec("PRAGMA user_version = " + std::to_string(version ? *version : 0));
}
