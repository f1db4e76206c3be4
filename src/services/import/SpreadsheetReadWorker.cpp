#include "services/import/SpreadsheetReadWorker.h"

#include "core/BackgroundPool.h"
#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReader.h"

#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <QDebug>

SpreadsheetReadAnswer readSpreadsheetFile(const SpreadsheetReadRequest& request,
                                          SpreadsheetReadFunction read) {
    try {
        SpreadsheetReadAnswer answer;
        if (!request.path.isEmpty())
            answer.sheets = SpreadsheetReader::readFile(request.path, request.fileName, request.limits);
        else if (read)
            answer.sheets = read(request.bytes, request.fileName);
        else
            answer.sheets = SpreadsheetReader::read(request.bytes, request.fileName, request.limits);
        for (const SheetTable& sheet : answer.sheets)
            answer.dataRows.append(SheetTable::dataRowCount(sheet.rows));
        return answer;
    } catch (const ImportFileException& refusal) {
        return {refusal.message(), {}, {}, false};
    } catch (const WorkStopped&) {
        return {QString(), {}, {}, true};
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[Import] reading" << request.fileName << "failed:" << failure.what();
    } catch (...) {
        qWarning().noquote() << "[Import] reading" << request.fileName << "failed";
    }
    return {QStringLiteral("This file could not be read."), {}, {}, false};
}

QCoro::Task<SpreadsheetReadAnswer> readSpreadsheetInBackground(SpreadsheetReadRequest request,
                                                               SpreadsheetReadFunction read) {
    SpreadsheetReadCall call = [read](const SpreadsheetReadRequest& input) {
        return readSpreadsheetFile(input, read);
    };
    return readSpreadsheetInBackground(std::move(request), std::move(call));
}

QCoro::Task<SpreadsheetReadAnswer> readSpreadsheetInBackground(SpreadsheetReadRequest request,
                                                               SpreadsheetReadCall read) {
    if (!read)
        read = [](const SpreadsheetReadRequest& input) {
            return readSpreadsheetFile(input);
        };
    // The future is made in its own statement: temporaries inside a co_await expression are not
    // safe with every compiler we build on.
    QFuture<SpreadsheetReadAnswer> work =
        QtConcurrent::run(&backgroundPool(), std::move(read), std::move(request));
    co_return co_await work;
}
