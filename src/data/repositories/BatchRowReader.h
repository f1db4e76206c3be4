#pragma once

#include "core/LocalDateCache.h"
#include "domain/Medicine.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

class SqliteStatement;

// Reads the rows of the stock store's batch query (MedicineRepository::batchQuery, in that column
// order) straight into Medicine: by column position, without a JSON object or column names per row,
// with the same rules as Medicine::fromMap over the same row's JSON form. A row with a missing id
// or a value of the wrong kind gives none.
//
// One reader serves one query run. Rows of one product follow one another, so a product text that
// equals the previous row's shares its string, and epoch values seen before reuse their local
// date-time: the time-zone look-up runs once per distinct value, not once per row.
class BatchRowReader {
public:
    static constexpr size_t kColumns = 21;

    [[nodiscard]] std::optional<Medicine> read(const SqliteStatement& st);
    // The same into `out` (every field written); false for a row read() refuses.
    [[nodiscard]] bool readInto(const SqliteStatement& st, Medicine& out);

private:
    // The last text read from one column: its bytes and the string made from them.
    struct TextSlot {
        std::string bytes;
        QString text;
        bool valid = false;
    };

    [[nodiscard]] QString textAt(const SqliteStatement& st, int col, bool& failed);
    [[nodiscard]] QDateTime localDate(qint64 ms) { return m_dates.local(ms); }

    std::array<TextSlot, kColumns> m_lastText{};
    QString m_unitRead; // the last unit text read, and its canonical form
    QString m_unit;
    bool m_unitValid = false;
    LocalDateCache m_dates;
};
