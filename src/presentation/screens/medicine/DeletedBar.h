#pragma once

#include <QString>

class MedicineProvider;
class MessageBars;

// After a batch was deleted: the bar "Deleted <name>" with "UNDO", which stays until dismissed or
// pressed; "UNDO" restores the batch through the stock view (a failure is logged).
void showDeletedBar(MessageBars& bars, MedicineProvider& stock, const QString& batchId, const QString& name);
