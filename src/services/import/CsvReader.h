#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Delimited text as rows of text cells. The delimiter is told by a first "sep=" line or found among
// comma, semicolon, tab and vertical bar in one scan over the first lines. Fields that begin with a
// double quote are quoted ("" inside stands for one quote; delimiters and line breaks belong to the
// field) up to a quote followed by the delimiter, a line break or the end of the text. A quoted
// field still open at the end of the text is re-read as unquoted up to its line end, so one stray
// quote cannot swallow the rest of the file. Records end at CR LF, CR or LF; an empty line is a row
// with one empty cell; a line break at the very end adds no row.
class CsvReader {
public:
    CsvReader() = delete;

    // Takes the fields as they are read, so a caller keeps only what it wants of a large text.
    class Sink {
    public:
        virtual ~Sink() = default;
        // Whether the field at this column of the current row is wanted; an unwanted field is
        // passed over without being built. Asked once for every field, wanted or not.
        [[nodiscard]] virtual bool wants(qsizetype column) = 0;
        virtual void field(qsizetype column, QString text) = 0;
        // The current row ends; false stops the reading there.
        [[nodiscard]] virtual bool endRow() = 0;
    };

    static void parse(const QString& text, Sink& sink);

    // Every row with every field.
    [[nodiscard]] static QList<QStringList> parse(const QString& text);

    // The delimiter the text's first ten lines suggest; comma when no candidate occurs.
    [[nodiscard]] static QChar detectDelimiter(const QString& text);
};
