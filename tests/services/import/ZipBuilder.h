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

// A worksheet part holding `sheetData` (rows) inside its sheetData element.
[[nodiscard]] QByteArray sheetXml(const QByteArray& sheetData);

// The parts every minimal workbook needs, with `sheetXml` as xl/worksheets/sheet1.xml and the
// optional shared strings and styles parts.
[[nodiscard]] QByteArray workbookWithSheet(const QByteArray& sheetXml, const QByteArray& sharedStrings = {},
                                           const QByteArray& styles = {},
                                           ZipEntries kept = ZipEntries::deflated);
