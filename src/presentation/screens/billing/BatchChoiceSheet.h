#pragma once

#include "domain/SaleBatch.h"

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <vector>

// The content of the "Sell <name> from" bottom sheet: "Earliest expiry first (automatic)", then one
// row per loaded batch (earliest expiry first). Expired and empty batches are shown disabled. A chosen
// row closes the sheet's route with the batch id, the automatic row with an empty text.
class BatchChoiceSheet : public QWidget {
    Q_OBJECT
public:
    // `now` is read once by the caller; the sheet is at most `maxHeight` high and its list scrolls.
    BatchChoiceSheet(const QString& itemName, const std::vector<SaleBatch>& batches,
                     const std::optional<QString>& pinnedBatchId, const QDateTime& now, int maxHeight,
                     QWidget* parent = nullptr);

    // The second line of a batch's row.
    [[nodiscard]] static QString detailOf(const SaleBatch& batch, const QDateTime& now);

private:
    void choose(const QString& result);
};
