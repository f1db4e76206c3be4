#pragma once

#include "services/import/CellDate.h"
#include "services/import/CellValue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// How a date written with three numbers is read.
enum class DateOrder { dayFirst, monthFirst };

// A cell read as a stock quantity: exactly one of `value` and `error` is set; `warning` only
// accompanies a value. The texts are sentences for the user, shown per row.
struct QuantityValue {
    std::optional<qint64> value;
    std::optional<QString> error;
    std::optional<QString> warning;

    friend bool operator==(const QuantityValue&, const QuantityValue&) = default;
};

// Turns single spreadsheet cells into the values stock import stores. Lenient: many ways of writing
// each value are accepted, and what cannot be read is none (or an error text for quantities), never
// an exception. White space here means every Unicode blank (no-break space included); digits are
// ASCII only. The patterns and the category aliases are built once, on first use from any thread.
class ImportValues {
public:
    ImportValues() = delete;

    // Texts at least this long are read once for all the cells that share them: a workbook hands
    // every cell that names a shared string the same string, so a long one is told apart by where its
    // characters are rather than read again for each cell.
    static constexpr qsizetype longText = 64;

    // The blanks that trimming and the patterns treat as white space.
    [[nodiscard]] static bool isBlank(QChar c);
    [[nodiscard]] static QString trimmed(const QString& text);

    // The cell as trimmed text for display and messages: 2.0 gives "2", a date "05/03/2027" (or
    // "03/2027" without a day), a flag "TRUE" or "FALSE", none the empty text.
    [[nodiscard]] static QString text(const CellValue& value);

    // A real number from a number cell or from text such as "₹ 1,20,000.50", "Rs.450/-" or "12,5".
    [[nodiscard]] static std::optional<double> parseNumber(const CellValue& value);

    // A price from 0 to 1,00,00,000 rupees in paise by Money::paise: half away from zero on the
    // shortest decimal text (10.125 gives 1013), so binary fractions never decide a paisa.
    [[nodiscard]] static std::optional<qint64> parseMoney(const CellValue& value);

    // A whole number from 0 to 10,000,000.
    [[nodiscard]] static std::optional<qint64> parseWhole(const CellValue& value);

    // A whole quantity; "10+2" (with a free quantity) gives 12 with a warning.
    [[nodiscard]] static QuantityValue parseQuantity(const CellValue& value);

    // One of the AppConstants unit names recognised in free text ("10 tab" gives "Strips").
    [[nodiscard]] static std::optional<QString> unitFrom(const QString& text);

    // An AppConstants category name matched by its aliases, else the cleaned text itself.
    [[nodiscard]] static QString categoryFrom(const QString& text);

    // A date from a date cell, a spreadsheet serial number or text in many writings; dates of years
    // outside 2000 to 2100 read from text or numbers give none.
    [[nodiscard]] static std::optional<CellDate> parseDate(const CellValue& value,
                                                           DateOrder order = DateOrder::dayFirst);

    // The day stock with this expiry expires: the date, or the last day of a month-only date.
    [[nodiscard]] static QDate expiryOf(const CellDate& cellDate);

    // monthFirst only when some text date can only be month-first and none can only be day-first.
    [[nodiscard]] static DateOrder detectDateOrder(const QList<CellValue>& values);
};
