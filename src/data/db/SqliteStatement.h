#pragma once

#include "data/db/SqliteValue.h"

#include <QByteArray>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement. Values are bound by position (1-based, as in SQLite); columns are read by
// position (0-based) with the type SQLite stored: reading INTEGER from a REAL or TEXT column
// throws instead of converting, so money read as an integer was stored as one.
//
//     SqliteStatement st = conn.prepare("SELECT id, mrp_paise FROM batches WHERE product_id = ?");
//     st.bindAll(productId);
//     while (st.step())
//         use(st.text(0), st.int64(1));
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

    // Binding. Integers are bound as 64-bit INTEGER, floating point as REAL, QString and UTF-8
    // text as TEXT (a null QString as empty text), QByteArray as BLOB, std::nullopt and empty
    // optionals as NULL.
    template <std::integral T>
    requires(std::is_signed_v<T> || sizeof(T) < sizeof(qint64)) SqliteStatement& bind(int pos, T value) {
        return bindInt64(pos, static_cast<qint64>(value));
    }
    template <std::floating_point T> SqliteStatement& bind(int pos, T value) {
        return bindReal(pos, static_cast<double>(value));
    }
    SqliteStatement& bind(int pos, const QString& value);
    SqliteStatement& bind(int pos, std::string_view utf8);
    SqliteStatement& bind(int pos, const char* utf8) { return bind(pos, std::string_view(utf8)); }
    SqliteStatement& bind(int pos, const QByteArray& blob);
    SqliteStatement& bind(int pos, std::nullopt_t);
    SqliteStatement& bind(int pos, const SqliteValue& value);
    template <class T> SqliteStatement& bind(int pos, const std::optional<T>& value) {
        return value ? bind(pos, *value) : bind(pos, std::nullopt);
    }

    // Binds the arguments to positions 1, 2, ... in order.
    template <class... Args> SqliteStatement& bindAll(const Args&... args) {
        int pos = 0;
        (bind(++pos, args), ...);
        return *this;
    }

    // Runs the statement one step: true when a row is ready to read, false when it is done.
    bool step();
    // Runs the statement to its end, ignoring any rows.
    void run();
    // Makes the statement ready to run again and clears every binding.
    void reset();

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int col) const;
    [[nodiscard]] SqliteType type(int col) const;
    [[nodiscard]] bool isNull(int col) const { return type(col) == SqliteType::Null; }

    // INTEGER only; anything else (NULL included) throws.
    [[nodiscard]] qint64 int64(int col) const;
    // NULL gives none; otherwise as int64().
    [[nodiscard]] std::optional<qint64> optInt64(int col) const;
    // REAL, or INTEGER widened; anything else throws.
    [[nodiscard]] double real(int col) const;
    [[nodiscard]] std::optional<double> optReal(int col) const;
    // TEXT; NULL gives a null QString; anything else throws.
    [[nodiscard]] QString text(int col) const;
    [[nodiscard]] std::optional<QString> optText(int col) const;
    // TEXT as UTF-8 bytes (for JSON); NULL gives an empty string; anything else throws.
    [[nodiscard]] std::string utf8(int col) const;
    // BLOB (or TEXT as its bytes); NULL gives an empty array.
    [[nodiscard]] QByteArray blob(int col) const;
    // Whatever is stored, with its type.
    [[nodiscard]] SqliteValue value(int col) const;

    [[nodiscard]] sqlite3_stmt* handle() const { return m_stmt.get(); }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };

    SqliteStatement& bindInt64(int pos, qint64 value);
    SqliteStatement& bindReal(int pos, double value);
    SqliteStatement& check(int rc, const char* what);
    void requireType(int col, SqliteType wanted) const;
    [[noreturn]] void typeError(int col, const char* wanted) const;

    sqlite3* m_db = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};
