#pragma once

#include "services/import/SheetTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// What a background read of a picked file takes and gives back: plain records, so the worker
// shares nothing with the screen.
struct SpreadsheetReadRequest {
    QByteArray bytes;
    QString fileName;
    // When set, the file is read from here (SpreadsheetReader::readFile) and `bytes` is unused.
    QString path;
};

struct SpreadsheetReadAnswer {
    // A sentence for the user when the file could not be read; empty otherwise.
    QString error;
    // At least one table when there is no error.
    QList<SheetTable> sheets;
};

using SpreadsheetReadFunction = QList<SheetTable> (*)(const QByteArray& bytes, const QString& fileName);

// Reads the file on the calling thread and never throws: a refusal becomes its own sentence, any
// other failure "This file could not be read.". `read` is SpreadsheetReader::read but for tests; it
// reads the bytes of a request without a path.
[[nodiscard]] SpreadsheetReadAnswer readSpreadsheetFile(const SpreadsheetReadRequest& request,
                                                        SpreadsheetReadFunction read = nullptr);

// readSpreadsheetFile on a thread of the global pool, awaited without blocking the event loop.
[[nodiscard]] QCoro::Task<SpreadsheetReadAnswer>
readSpreadsheetInBackground(SpreadsheetReadRequest request, SpreadsheetReadFunction read = nullptr);
