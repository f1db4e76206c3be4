/*
 * Provides the confirmation dialog asked before a delete and the undo bar shown after one. The
 * bar's UNDO starts a detached coroutine that holds the stock view through a QPointer and the
 * batch id by value, so a press after the stock view is destroyed does nothing.
 */
#include "presentation/screens/medicine/DeletedBar.h"

#include "core/Spawn.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/MessageBars.h"
#include "state/MedicineProvider.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

// Takes its arguments by value because it runs after the bar's action returns; the pointer is
// checked before the await.
QCoro::Task<> undoDelete(QPointer<MedicineProvider> stock, QString batchId) {
    if (!stock)
        co_return;
    try {
        co_await stock->undoDelete(batchId);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[Stock] undoing a delete failed:" << e.what();
    }
}

} // namespace

void showDeletedBar(MessageBars& bars, MedicineProvider& stock, const QString& batchId, const QString& name) {
    // The action captures this guard rather than the reference, which could dangle by the time
    // UNDO is pressed.
    const QPointer<MedicineProvider> guard(&stock);
    bars.clear();
    bars.show(QStringLiteral("Deleted ") + name,
              MessageBars::Action{QStringLiteral("UNDO"), [guard, batchId] {
                                      spawn(guard, undoDelete(guard, batchId));
                                  }});
}

QCoro::Task<bool> askToDeleteMedicine(QWidget* context, const QString& name) {
    QString question = QStringLiteral("Remove ") + name + QStringLiteral(" from your stock?");
    QString title = QStringLiteral("Delete medicine?");
    QString confirm = QStringLiteral("Delete");
    QString cancel = QStringLiteral("Cancel");
    return confirmDialog(context, std::move(title), std::move(question), std::move(confirm),
                         std::move(cancel), true);
}
