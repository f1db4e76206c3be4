#include "services/import/SpreadsheetReadWorker.h"

#include "core/BackgroundPool.h"
#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReader.h"

#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <QDebug>

SpreadsheetReadAnswer readSpreadsheetFile(const SpreadsheetReadRequest& request,
                                          SpreadsheetReadFunction read) {
    if (!read)
        read = &SpreadsheetReader::read;
    try {
        if (!request.path.isEmpty())
            return {QString(), SpreadsheetReader::readFile(request.path, request.fileName)};
        return {QString(), read(request.bytes, request.fileName)};
    } catch (const ImportFileException& refusal) {
        return {refusal.message(), {}};
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[Import] reading" << request.fileName << "failed:" << failure.what();
    } catch (...) {
        qWarning().noquote() << "[Import] reading" << request.fileName << "failed";
    }
    return {QStringLiteral("This file could not be read."), {}};
}

QCoro::Task<SpreadsheetReadAnswer> readSpreadsheetInBackground(SpreadsheetReadRequest request,
                                                               SpreadsheetReadFunction read) {
    // The future is made in its own statement: temporaries inside a co_await expression are not
    // safe with every compiler we build on.
    QFuture<SpreadsheetReadAnswer> work = QtConcurrent::run(
        &backgroundPool(),
        [read](const SpreadsheetReadRequest& input) { return readSpreadsheetFile(input, read); },
        std::move(request));
    co_return co_await work;
}
