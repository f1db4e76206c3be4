#pragma once

#include <QByteArray>
#include <QString>

#include <quazip/quazip.h>

// Adds one file entry with its whole content to a ZIP being written.
void addZipEntry(QuaZip& zip, const QString& path, const QByteArray& content);

// A workbook of `rows` stock rows as Excel writes them: texts in shared strings, dates as serial
// numbers with a date format, prices and quantities as numbers. The same rows every time.
[[nodiscard]] QByteArray stockWorkbook(int rows);

// A distributor's product list of `rows` rows under a header as Excel writes it: rows with r, spans and
// x14ac:dyDescent, cells with r, s and t, texts (names, batch numbers, makers) in shared strings, numbers
// inline, dates as numbers with a date style, one column of shared formulas, a styles part with fonts,
// fills and borders, a theme, document properties, sheet views, column widths and page margins.
// With `columns` 10 the list has a stock list's columns (name, maker, batch, expiry, quantity, unit, pack,
// MRP, rate, HSN); with any other count up to 45, the first that many. The same rows every time.
[[nodiscard]] QByteArray excelProductList(int rows, int columns);

// How a writer puts a list's values into its cells: as Excel does above; every value an inline string,
// as a library that writes no shared strings does; the texts' columns as rich text of two runs, the
// first bold, inline as openpyxl writes it; or the text columns but twelve and every number column as
// shared formulas with their results, as a spreadsheet program writes a list it computes.
enum class ListShape { excel, inlineStrings, richText, sharedFormulas };

// The product list above in that shape, with the same values.
[[nodiscard]] QByteArray productList(int rows, int columns, ListShape shape);
