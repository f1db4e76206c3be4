#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>
#include <string_view>

class SqliteConnection;

// Writes the server's rows into the local tables, as plain code over a connection on the
// database worker. Wire tables map to local ones: products, batches, stock_movements (kept in
// inv_movements) and price_changes; rows of any other table are ignored.
class ServerRows {
public:
    ServerRows() = delete;

    // The tables a pull page is read from, in the order they are applied.
    static constexpr std::string_view kPullTables[] = {"products", "batches", "stock_movements",
                                                       "price_changes"};

    // A server date as epoch milliseconds: an integer is taken as it is; a date text ("2025-03-31")
    // is local midnight of that day; a date-time text is that instant (local when it names no zone).
    // None for null, absent, unreadable texts and every other JSON type.
    [[nodiscard]] static std::optional<qint64> millis(const Json& value);

    // Writes one server row of wire table `table`. Unless `force`, a product or batch row whose id
    // still has a pending outbox entry leaves the local row as it is (a batch takes only the
    // server's quantity). Throws on a product or batch row that cannot be written (id not a text,
    // product without name, batch without product id), so the caller's transaction rolls back.
    // Movement and price-change rows without a text id, or breaking a NOT NULL column, are skipped.
    static void apply(SqliteConnection& conn, std::string_view table, const Json& row, bool force,
                      qint64 nowMs);

    // One pull page in one transaction: the rows of `changes` in table order, then the cursor text.
    // Answers the number of rows met. Throws (writing nothing) when a row cannot be written.
    static int applyPage(SqliteConnection& conn, const Json& changes, const QString& cursor, qint64 nowMs);
};
