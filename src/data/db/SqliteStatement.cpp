/*
 * Wraps one prepared statement. The constructor compiles exactly one SQL statement, the bind
 * overloads set parameters by position and have SQLite copy each text and blob, step and run
 * advance it, and the typed getters read the current row, throwing SQLITE_MISMATCH when a column's
 * stored type is not the one asked for. reset rewinds the statement and clears its bindings so it
 * can be used again, which SqliteConnection's cache relies on. Each failure becomes a SqliteError
 * naming the statement's SQL.
 */
#include "data/db/SqliteStatement.h"

#include "data/db/SqliteError.h"

#include <sqlite3.h>

#include <cctype>
#include <limits>

namespace {

// Names a storage class for error messages; the fallback after the switch is reached only with a
// value outside the enum.
const char* typeName(SqliteType type) {
    switch (type) {
    case SqliteType::Null:
        return "NULL";
    case SqliteType::Integer:
        return "INTEGER";
    case SqliteType::Real:
        return "REAL";
    case SqliteType::Text:
        return "TEXT";
    case SqliteType::Blob:
        return "BLOB";
    }
    return "?";
}

} // namespace

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
    : m_db(db) {
    // sqlite3_prepare_v2 takes the length as an int, so longer text is refused before the call.
    if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw SqliteError(SQLITE_TOOBIG, "statement too long");
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    // The statement is owned before rc is checked, so whatever prepare produced is finalised on
    // every throw below.
    m_stmt.reset(stmt);
    if (rc != SQLITE_OK)
        throw SqliteError::fromDb(db, rc, sql);
    // Text holding only whitespace or a comment compiles to no statement: SQLITE_OK with a null
    // handle.
    if (!stmt)
        throw SqliteError(SQLITE_MISUSE, std::string(sql) + ": no statement in the text");
    // Whatever follows the first statement must be spaces or semicolons, else it would be silently
    // ignored: "SELECT 1; " passes, while "SELECT 1; SELECT 2" and a trailing comment both throw.
    // The loop stops at the view's end, as the text need not end in a NUL.
    for (; tail && *tail && tail < sql.data() + sql.size(); ++tail) {
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
            throw SqliteError(SQLITE_MISUSE, std::string(sql) + ": more than one statement");
    }
}

// Throws for any bind result other than SQLITE_OK and returns the statement, so binds can be
// chained.
SqliteStatement& SqliteStatement::check(int rc, const char* what) {
    if (rc != SQLITE_OK)
        throw SqliteError::fromDb(m_db, rc, std::string(what) + " in " + sqlite3_sql(m_stmt.get()));
    return *this;
}

SqliteStatement& SqliteStatement::bindInt64(int pos, qint64 value) {
    return check(sqlite3_bind_int64(m_stmt.get(), pos, value), "bind");
}

SqliteStatement& SqliteStatement::bindReal(int pos, double value) {
    return check(sqlite3_bind_double(m_stmt.get(), pos, value), "bind");
}

SqliteStatement& SqliteStatement::bind(int pos, const QString& value) {
    // A null QString binds as empty text, not as SQL NULL; NULL takes the std::nullopt overload.
    if (value.isNull())
        return bind(pos, std::string_view(""));
    // The QByteArray from toUtf8 lives until the end of this full expression, which suffices
    // because SQLITE_TRANSIENT makes SQLite copy the bytes within the call.
    return bind(pos, std::string_view(value.toUtf8()));
}

SqliteStatement& SqliteStatement::bind(int pos, std::string_view utf8) {
    return check(
        sqlite3_bind_text64(m_stmt.get(), pos, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "bind");
}

SqliteStatement& SqliteStatement::bind(int pos, const QByteArray& blob) {
    return check(sqlite3_bind_blob64(m_stmt.get(), pos, blob.constData(),
                                     static_cast<sqlite3_uint64>(blob.size()), SQLITE_TRANSIENT),
                 "bind");
}

SqliteStatement& SqliteStatement::bind(int pos, std::nullopt_t) {
    return check(sqlite3_bind_null(m_stmt.get(), pos), "bind");
}

SqliteStatement& SqliteStatement::bind(int pos, const SqliteValue& value) {
    return std::visit(
        [&](const auto& v) -> SqliteStatement& {
            using V = std::decay_t<decltype(v)>;
            // monostate is SqliteValue's NULL alternative; every other alternative goes to its own
            // bind overload.
            if constexpr (std::is_same_v<V, std::monostate>)
                return bind(pos, std::nullopt);
            else
                return bind(pos, v);
        },
        value);
}

// True while a row is ready, false once the statement is done; every other result throws.
bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Leave the statement reusable; sqlite3_reset repeats the error, which we already hold.
    SqliteError error = SqliteError::fromDb(m_db, rc, sqlite3_sql(m_stmt.get()));
    sqlite3_reset(m_stmt.get());
    throw error;
}

void SqliteStatement::run() {
    // Steps to the end, discarding any rows.
    while (step()) {
    }
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt.get());
    // Clearing the bindings means a reused statement never carries a value from an earlier use: a
    // parameter left unbound reads as NULL.
    sqlite3_clear_bindings(m_stmt.get());
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt.get());
}

QString SqliteStatement::columnName(int col) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt.get(), col));
}

SqliteType SqliteStatement::type(int col) const {
    switch (sqlite3_column_type(m_stmt.get(), col)) {
    case SQLITE_INTEGER:
        return SqliteType::Integer;
    case SQLITE_FLOAT:
        return SqliteType::Real;
    case SQLITE_TEXT:
        return SqliteType::Text;
    case SQLITE_BLOB:
        return SqliteType::Blob;
    default:
        // SQLITE_NULL lands here.
        return SqliteType::Null;
    }
}

void SqliteStatement::typeError(int col, const char* wanted) const {
    throw SqliteError(SQLITE_MISMATCH, "column " + std::to_string(col) + " (" +
                                           columnName(col).toStdString() + ") holds " + typeName(type(col)) +
                                           ", not " + wanted + ", in " + sqlite3_sql(m_stmt.get()));
}

void SqliteStatement::requireType(int col, SqliteType wanted) const {
    // The index is checked before the type, so a bad index reports SQLITE_RANGE rather than a
    // mismatch.
    if (col < 0 || col >= columnCount())
        throw SqliteError(SQLITE_RANGE, "no column " + std::to_string(col) + " in " +
                                            std::string(sqlite3_sql(m_stmt.get())));
    if (type(col) != wanted)
        typeError(col, typeName(wanted));
}

qint64 SqliteStatement::int64(int col) const {
    // Only INTEGER is accepted: a REAL 2.5 or a TEXT "42" throws instead of being converted.
    requireType(col, SqliteType::Integer);
    return sqlite3_column_int64(m_stmt.get(), col);
}

std::optional<qint64> SqliteStatement::optInt64(int col) const {
    // NULL gives an empty optional; any other non-integer still throws through int64.
    if (isNull(col))
        return std::nullopt;
    return int64(col);
}

double SqliteStatement::real(int col) const {
    // An INTEGER widens to double, so 3 reads as 3.0; TEXT still throws.
    if (type(col) == SqliteType::Integer)
        return static_cast<double>(sqlite3_column_int64(m_stmt.get(), col));
    requireType(col, SqliteType::Real);
    return sqlite3_column_double(m_stmt.get(), col);
}

std::optional<double> SqliteStatement::optReal(int col) const {
    if (isNull(col))
        return std::nullopt;
    return real(col);
}

QString SqliteStatement::text(int col) const {
    // NULL reads as an empty QString; optText tells NULL from empty text.
    if (type(col) == SqliteType::Null)
        return {};
    requireType(col, SqliteType::Text);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), col));
    // The byte count is read after sqlite3_column_text, so it is the length of the UTF-8 form just
    // fetched.
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt.get(), col));
}

std::optional<QString> SqliteStatement::optText(int col) const {
    if (isNull(col))
        return std::nullopt;
    return text(col);
}

// The same rules as text, returning the UTF-8 bytes without a QString conversion.
std::string SqliteStatement::utf8(int col) const {
    if (type(col) == SqliteType::Null)
        return {};
    requireType(col, SqliteType::Text);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), col));
    return std::string(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt.get(), col)));
}

QByteArray SqliteStatement::blob(int col) const {
    const SqliteType t = type(col);
    if (t == SqliteType::Null)
        return {};
    // TEXT is accepted too and comes back as its bytes; INTEGER and REAL throw.
    if (t != SqliteType::Blob && t != SqliteType::Text)
        typeError(col, "BLOB");
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt.get(), col));
    return QByteArray(data, sqlite3_column_bytes(m_stmt.get(), col));
}

SqliteValue SqliteStatement::value(int col) const {
    // Each branch calls the getter whose type check then passes, as the type was just read; the
    // final return is only reached with a value outside the enum.
    switch (type(col)) {
    case SqliteType::Null:
        return std::monostate{};
    case SqliteType::Integer:
        return int64(col);
    case SqliteType::Real:
        return real(col);
    case SqliteType::Text:
        return text(col);
    case SqliteType::Blob:
        return blob(col);
    }
    return std::monostate{};
}
