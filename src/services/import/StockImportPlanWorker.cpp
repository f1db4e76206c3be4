/*
 * Runs the stock-import planner for a request, either on the calling thread or on a thread of the
 * background pool. Every exception is caught and turned into an answer that has no plan and
 * carries the failure text for the log.
 */
#include "services/import/StockImportPlanWorker.h"

#include "core/BackgroundPool.h"
#include "services/import/StockImportPlanner.h"

#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <exception>

StockImportPlanAnswer planStockImport(const StockImportPlanRequest& request,
                                      const StockImportPlanFunction& plan) {
    try {
        // A test function replaces the planner and does not need a clock.
        if (plan)
            return {plan(request), {}};
        // Without a clock the planner cannot be called, so this is answered as a failure rather
        // than thrown.
        if (!request.clock)
            return {std::nullopt, QStringLiteral("no clock")};
        return {StockImportPlanner::plan(request.sheet, request.settings, request.stock, *request.clock,
                                         request.stop),
                {}};
    } catch (const std::exception& failure) {
        // The exception's what() text, read as UTF-8, becomes the logged failure.
        return {std::nullopt, QString::fromUtf8(failure.what())};
    } catch (...) {
        return {std::nullopt, QStringLiteral("unknown error")};
    }
}

QCoro::Task<StockImportPlanAnswer> planStockImportInBackground(StockImportPlanRequest request,
                                                               StockImportPlanFunction plan) {
    // The future is made in its own statement: a temporary inside an awaited expression is not safe
    // with every compiler we build on.
    QFuture<StockImportPlanAnswer> work = QtConcurrent::run(
        &backgroundPool(),
        [plan = std::move(plan)](const StockImportPlanRequest& input) {
            // The request is moved into the run's arguments, so this lambda works on the pool's
            // own copy and not on the caller's.
            return planStockImport(input, plan);
        },
        std::move(request));
    co_return co_await work;
}
