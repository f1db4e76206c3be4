#pragma once

#include "domain/Medicine.h"
#include "services/import/ImportPlan.h"
#include "services/import/ImportSettings.h"
#include "services/import/SheetTable.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

class Clock;

// What a background planning run takes and gives back: plain records, so the worker shares nothing
// with the screen that may change its choices meanwhile. The sheet and the stock list are implicitly
// shared, so handing them over copies no cells and no batches.
struct StockImportPlanRequest {
    // A copy of the wizard's choices as they were when the run started.
    ImportSettings settings;
    SheetTable sheet;
    // Every batch the stock view held when the run started, in product order.
    QList<Medicine> stock;
    // Read once by the planner; must outlive the run.
    const Clock* clock = nullptr;
    // Stopped, the run ends at its next row with no plan.
    std::stop_token stop = {};
};

struct StockImportPlanAnswer {
    // None when planning failed.
    std::optional<ImportPlan> plan;
    // What went wrong, for the log; empty with a plan.
    QString failure;
};

// What a run calls on the worker: StockImportPlanner::plan but for tests.
using StockImportPlanFunction = std::function<ImportPlan(const StockImportPlanRequest& request)>;

// StockImportPlanner::plan (or `plan`) on the calling thread; never throws: a failure is an answer
// without a plan.
[[nodiscard]] StockImportPlanAnswer planStockImport(const StockImportPlanRequest& request,
                                                    const StockImportPlanFunction& plan = {});

// planStockImport on a thread of the background pool, awaited without blocking the event loop.
[[nodiscard]] QCoro::Task<StockImportPlanAnswer>
planStockImportInBackground(StockImportPlanRequest request, StockImportPlanFunction plan = {});
