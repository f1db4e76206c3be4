#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// One value as SQLite stores it: NULL, INTEGER, REAL, TEXT or BLOB. INTEGER and REAL stay
// apart, so 5 and 5.0 read back as different alternatives.
using SqliteValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

enum class SqliteType { Null, Integer, Real, Text, Blob };
