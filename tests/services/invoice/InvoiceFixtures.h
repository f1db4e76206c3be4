#pragma once

#include "core/Json.h"
#include "data/models/Bill.h"

#include <QList>
#include <QString>
#include <QStringList>

// Sample bills for the invoice PDF tests, the gallery and the benchmark, read from
// tests/services/invoice/bills with Bill::fromJson; and the checks of the PDF tests.
namespace invoicefixtures {

[[nodiscard]] Json json(const QString& name);
[[nodiscard]] Bill bill(const Json& json);
[[nodiscard]] Bill bill(const QString& name);
// The fixture's items repeated `times` times with their figures and tax rows scaled to match.
[[nodiscard]] Json repeated(const QString& name, int times);
// The fixture as a cancelled bill, with or without a reason.
[[nodiscard]] Json cancelled(const QString& name, const std::optional<QString>& reason);

// Runs a command-line tool and returns its standard output; empty when it failed.
[[nodiscard]] QString run(const QString& program, const QStringList& arguments);

// The page texts of a PDF file as pdftotext lays them out (pages split by form feeds); no-break
// spaces read as blanks.
[[nodiscard]] QString pdfText(const QString& path);

// A word of a PDF file as pdftotext's layout analysis reads it: its page (from 1), the text line it
// stands in (counted over the file) and its box in points.
struct PdfWord {
    QString text;
    int page = 0;
    int line = 0;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
};
[[nodiscard]] QList<PdfWord> pdfWords(const QString& path);

// Expects every row to stand whole in the words: each word of each cell found as a word of its own,
// all at the height of the row's first cell, on its page. The first cell of a row must be a text
// found nowhere else in the file.
void expectRowsWhole(const QList<PdfWord>& words, const QList<QStringList>& rows);

// Expects each needle in `haystack` after the one before it.
void expectInOrder(const QString& haystack, const QStringList& needles);

} // namespace invoicefixtures
