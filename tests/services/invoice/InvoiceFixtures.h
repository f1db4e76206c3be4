#pragma once

#include "core/Json.h"
#include "data/models/Bill.h"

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

// Expects each needle in `haystack` after the one before it.
void expectInOrder(const QString& haystack, const QStringList& needles);

} // namespace invoicefixtures
