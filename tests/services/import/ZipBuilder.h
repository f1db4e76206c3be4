#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// How the entries of an archive are kept: compressed, or stored as they are (so a reader reads the
// archive's bytes as it goes through an entry).
enum class ZipEntries { deflated, stored };

// A ZIP archive made in memory from (path, content) entries, in order; a path ending in "/" is a
// directory entry. For packages whose XML a test wants to show in full.
[[nodiscard]] QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries,
                               ZipEntries kept = ZipEntries::deflated);

// The same archive, the data of the entry at `path` written as `deflated` (a raw deflate stream of
// its content) instead of as the library deflates it.
[[nodiscard]] QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries, const QString& path,
                               const QByteArray& deflated);

// A raw deflate stream of about `bytes` of blocks that are not the last and inflate to nothing, each
// with code tables of its own (what costs an inflater the most for its bytes), then `content` in
// stored blocks, the last of them final.
[[nodiscard]] QByteArray emptyDeflateBlocksThen(qint64 bytes, const QByteArray& content);

// The archive with one more directory entry for each of `names`, each naming the data (the one local
// header) of the entry at `path`. The names must be as long as the path, as the local header says.
[[nodiscard]] QByteArray namedAgain(QByteArray zip, const QByteArray& path, const QList<QByteArray>& names);

// The archive with the directory record of the entry at `path` saying its compressed data is `more`
// bytes longer than it is.
[[nodiscard]] QByteArray withLongerData(QByteArray zip, const QByteArray& path, quint32 more);

// The fields an entry's directory record and its local header both hold.
enum class ZipField { flags, method, crc, compressedSize, size };

// The value of `field` in the directory record of the entry at `path`.
[[nodiscard]] quint32 entryField(const QByteArray& zip, const QByteArray& path, ZipField field);

// The archive with `field` of the entry at `path` set to `value` in its local header, and in its
// directory record too unless `localHeaderOnly`.
[[nodiscard]] QByteArray withEntryField(QByteArray zip, const QByteArray& path, ZipField field, quint32 value,
                                        bool localHeaderOnly = false);

// How the directory records of a hand-made archive give sizes and offsets: in their own fields, or all
// of them in a ZIP64 extra field (as some writers do for every entry), with the 64-bit end records.
enum class ZipRecords { narrow, wide };

// The fields of the end records that say where the directory stands: the end record's own disk, the
// directory's disk, its entries on this disk and in all, its size and its start; and those of the
// ZIP64 locator: the disk of the 64-bit end record, and the number of disks.
enum class ZipEndField {
    disk,
    directoryDisk,
    entriesHere,
    entries,
    directorySize,
    directoryStart,
    locatorDisk,
    locatorDisks
};

// The archive with `field` set to `value` in its 64-bit end records when it has them, else in its end
// record.
[[nodiscard]] QByteArray withEndField(QByteArray zip, ZipEndField field, quint64 value);
// The value of `field` where withEndField sets it.
[[nodiscard]] quint64 endField(const QByteArray& zip, ZipEndField field);
// The archive with `field` (not one of the locator's) set to `value` in its end record, whether or not
// it has 64-bit end records.
[[nodiscard]] QByteArray withNarrowEndField(QByteArray zip, ZipEndField field, quint64 value);

// The archive (one with 64-bit end records) with `bytes` zero bytes between its 64-bit end record and
// that record's locator, which still names the record; counted in the record's size when `inRecord`, as
// its extensible data.
[[nodiscard]] QByteArray withBytesBeforeLocator(QByteArray zip, int bytes, bool inRecord);

// The archive with `bytes` zero bytes between its directory and its end records; counted in the
// directory's size when `inDirectory`, so its records end before the directory does.
[[nodiscard]] QByteArray withBytesBeforeEndRecords(QByteArray zip, int bytes, bool inDirectory);

// The archive with the name in the local header of the entry at `path` replaced by `name`, of the same
// length: the directory still names it `path`.
[[nodiscard]] QByteArray withLocalName(QByteArray zip, const QByteArray& path, const QByteArray& name);
// The archive with the entry at `path` named `name`, of the same length, in its directory record and in
// its local header: for names that are no path's UTF-8.
[[nodiscard]] QByteArray withEntryName(QByteArray zip, const QByteArray& path, const QByteArray& name);

// Which values of each directory record stand in a ZIP64 extra field rather than in their own fields.
struct ZipWideValues {
    bool size = true;
    bool compressedSize = true;
    bool localHeader = true;
};

// The archive (one the library wrote) with its directory records giving those values in ZIP64 extra
// fields, in the order the format gives them, and the 64-bit end records.
[[nodiscard]] QByteArray withWideRecords(const QByteArray& zip, ZipWideValues wide = {});

// An archive written byte by byte, for directory shapes no ZIP library writes: each entry stored after a
// local header of its own, its directory record carrying `centralExtra` as its extra field (after the
// ZIP64 field of wide records). Past 65,535 entries it has the 64-bit end records.
[[nodiscard]] QByteArray storedZipOf(const QList<std::pair<QString, QByteArray>>& entries,
                                     const QByteArray& centralExtra = {},
                                     ZipRecords records = ZipRecords::narrow);

// An archive of one stored entry whose local header `records` directory records all name, each under
// `name`: an archive of many entries in few bytes.
[[nodiscard]] QByteArray oneLocalHeaderNamedBy(qint64 records, const QByteArray& name,
                                               const QByteArray& content);

// The stored archive with the local header of each entry at `paths` saying, by the length of its extra
// field, that its data starts where the data of the entry at `target` does. Each entry's bytes stay
// where they are, so only a reader that measures its span from the local header sees them shared. The
// contents must be alike.
[[nodiscard]] QByteArray localExtrasReaching(QByteArray zip, const QList<QByteArray>& paths,
                                             const QByteArray& target);

// A worksheet part holding `sheetData` (rows) inside its sheetData element.
[[nodiscard]] QByteArray sheetXml(const QByteArray& sheetData);

// The usual parts of a workbook of `sheets` sheets at xl/worksheets/sheet1.xml and on, each holding
// `sheet`, after its application properties, its workbook and the workbook's relationships.
[[nodiscard]] QList<std::pair<QString, QByteArray>> packageParts(int sheets, const QByteArray& sheet);

// The twelve letters in the cell of sheet row `row` (1 is the first) and column `column` (0 is A) of
// the list below.
[[nodiscard]] QByteArray twelveLetters(int row, int column);

// A list of `rows` rows under a header row, `columns` wide, a text of twelve letters in every cell, as a
// library that streams its rows writes it: every cell an inline string, with a style (s="1", a text
// format) or without, rows with their numbers alone. The costliest cells a list within the caps has.
[[nodiscard]] QByteArray streamedLetterSheet(int rows, int columns, bool styled);
// Its row `row` (1 is the header), and the worksheet's bytes around its rows.
[[nodiscard]] QByteArray streamedLetterRow(int row, int columns, bool styled);
[[nodiscard]] qsizetype streamedLetterSheetFrame();
[[nodiscard]] QByteArray streamedLetterList(int rows, int columns, bool styled);

// The parts every minimal workbook needs, with `sheetXml` as xl/worksheets/sheet1.xml and the
// optional shared strings and styles parts.
[[nodiscard]] QByteArray workbookWithSheet(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                                           const QByteArray& styles = {},
                                           ZipEntries kept = ZipEntries::deflated);
