#pragma once

#include "domain/Medicine.h"
#include "services/import/ImportPlan.h"
#include "services/import/ImportSettings.h"
#include "services/import/SheetTable.h"

#include <QList>
#include <QString>

#include <stop_token>

class Clock;

// Turns one sheet, the wizard's choices and the current stock into an ImportPlan: per data row what
// will happen (a new medicine, a new batch of a known one, stock added to a batch, or skipped, with
// the reasons), and the StockImportRows the stock store writes when the user confirms. Pure: it
// touches no database and keeps no state, so the wizard runs it on a worker after every change of a
// choice. It reads the clock once and draws fresh batch ids. Each row costs the same whatever the length
// of a long text that many rows share: such a text is read once for each kind of value.
class StockImportPlanner {
public:
    StockImportPlanner() = delete;

    // At most this many data rows are planned; the rest of the sheet sets ImportPlan::truncated.
    static constexpr int rowLimit = 10000;
    // The most units one batch may receive from one import, summed over its rows.
    static constexpr qint64 maxBatchUnits = 10'000'000;

    // `stock` holds every batch of every product the stock view knows; deleted batches are ignored.
    // Once `stop` is requested the run ends at its next row with WorkStopped.
    [[nodiscard]] static ImportPlan plan(const SheetTable& sheet, const ImportSettings& settings,
                                         const QList<Medicine>& stock, const Clock& clock,
                                         std::stop_token stop = {});

    // The comparison form of a manufacturer: "Zenith Lifesciences Pvt. Ltd." and "ZENITH LABS" both
    // give "zenith".
    [[nodiscard]] static QString makerKey(const QString& text);

    // "b:" and the lower-cased batch number, or "e:" and the expiry day as 2027-3-31 without one.
    [[nodiscard]] static QString batchKey(const QString& batchNo, const QDate& expiry);
};
