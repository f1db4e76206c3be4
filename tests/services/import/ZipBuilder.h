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

// A worksheet part holding `sheetData` (rows) inside its sheetData element.
[[nodiscard]] QByteArray sheetXml(const QByteArray& sheetData);

// The parts every minimal workbook needs, with `sheetXml` as xl/worksheets/sheet1.xml and the
// optional shared strings and styles parts.
[[nodiscard]] QByteArray workbookWithSheet(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                                           const QByteArray& styles = {},
                                           ZipEntries kept = ZipEntries::deflated);
