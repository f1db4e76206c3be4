#pragma once

#include <QByteArray>
#include <QString>

#include <quazip/quazip.h>

// Adds one file entry with its whole content to a ZIP being written.
void addZipEntry(QuaZip& zip, const QString& path, const QByteArray& content);

// A workbook of `rows` stock rows as Excel writes them: texts in shared strings, dates as serial
// numbers with a date format, prices and quantities as numbers. The same rows every time.
[[nodiscard]] QByteArray stockWorkbook(int rows);
