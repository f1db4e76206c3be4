#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class MedicineProvider;
class MessageBars;
class QWidget;

// Before a medicine is deleted: "Delete medicine?", asking to remove `name` from the stock; true when
// the user confirms.
QCoro::Task<bool> askToDeleteMedicine(QWidget* context, const QString& name);

// After a batch was deleted: the bar "Deleted <name>" with "UNDO", which stays until dismissed or
// pressed; "UNDO" restores the batch through the stock view (a failure is logged).
void showDeletedBar(MessageBars& bars, MedicineProvider& stock, const QString& batchId, const QString& name);
