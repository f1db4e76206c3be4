#include "data/db/DatabaseCheck.h"

#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"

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
        return std::string(error.what());
    }
}
