#pragma once

#include <QByteArray>
#include <QString>

// Writes CSV text the way every file the program hands to the user is written: cells separated by
// ",", rows by CR LF, no line break after the last row and no byte-order mark. A cell is put in
// double quotes when it holds a comma, a line break or a double quote, or begins or ends with a
// space; a double quote inside is doubled. A row without cells is an empty line.
//
// Text that came from people (names, batch numbers, notes) goes through `text`, which also guards
// against spreadsheet formulas; fixed headings, amounts and numbers go through `cell` or `integer`,
// which write them as they stand.
class CsvWriter {
public:
    // A text from outside: a leading "=", "+", "-", "@", tab or carriage return gets an apostrophe
    // first, so a spreadsheet shows it instead of running it.
    CsvWriter& text(const QString& value);
    // A value written as it stands (quoted only where the rules above need it).
    CsvWriter& cell(const QString& value);
    CsvWriter& integer(qint64 value);
    CsvWriter& empty();
    // Ends the current row; a row that got no cells becomes an empty line.
    CsvWriter& endRow();

    // The text so far; a row still open counts as ended.
    [[nodiscard]] QString toString() const;
    [[nodiscard]] QByteArray toUtf8() const { return toString().toUtf8(); }

    // The quoting rule alone.
    [[nodiscard]] static QString quoted(const QString& value);
    // A spreadsheet program runs a cell that begins with one of "=", "+", "-", "@", tab or CR.
    [[nodiscard]] static bool looksLikeFormula(const QString& value);
    // The formula guard, then the quoting rule.
    [[nodiscard]] static QString guarded(const QString& value);

private:
    void startCell();

    QString m_text;
    int m_rows = 0;
    bool m_rowOpen = false;
};
