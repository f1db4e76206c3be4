#pragma once

#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Turns a picked file (its bytes, or the file at its path) into sheet tables. The kind is told by the
// content, never by the name: every file that begins with a ZIP signature goes to the xlsx reader, other
// files are decoded and read as delimited text, and kinds that cannot be imported (old Excel, PDF, web pages,
// other binary files) are refused with a sentence saying what to do instead. Delimited text keeps the rows
// and columns a sheet may hold (fields past them are passed over unbuilt) and takes its cells from the same
// budget as a workbook. Touches nothing but the file it reads; runs on any thread.
class SpreadsheetReader {
public:
    SpreadsheetReader() = delete;

    static constexpr qsizetype maximumBytes = 26'214'400;

    // At least one table. Throws ImportFileException with a sentence for the user, and WorkStopped
    // once a stop of `kept.stop` is requested.
    [[nodiscard]] static QList<SheetTable> read(const QByteArray& bytes, const QString& fileName);
    [[nodiscard]] static QList<SheetTable> read(const QByteArray& bytes, const QString& fileName,
                                                const SheetLimits& kept);
    // The same for the file at `path`, as the import reads a picked file: a workbook is read from
    // the file as it is inflated, so its bytes are never all in memory; other files are read whole.
    [[nodiscard]] static QList<SheetTable> readFile(const QString& path, const QString& fileName,
                                                    const SheetLimits& kept = {});
    // Both, taking their work from a budget the caller goes on with.
    [[nodiscard]] static QList<SheetTable> read(const QByteArray& bytes, const QString& fileName,
                                                SheetBudget& budget);
    [[nodiscard]] static QList<SheetTable> readFile(const QString& path, const QString& fileName,
                                                    SheetBudget& budget);

    // UTF-16 after either of its marks; else, after the UTF-8 mark or without one, UTF-8 where the bytes
    // are valid UTF-8 and Windows-1252 for each byte that is not (its undefined bytes as their Latin-1
    // characters).
    [[nodiscard]] static QString decodeText(const QByteArray& bytes);

    [[nodiscard]] static QList<QStringList> parseCsv(const QString& text);

    // The sheet name of a delimited file: the last path piece without its extension; "Sheet 1" when
    // nothing is left.
    [[nodiscard]] static QString baseName(const QString& fileName);
};
