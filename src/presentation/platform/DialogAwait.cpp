#include "presentation/platform/DialogAwait.h"

#include "presentation/widgets/RouteCompletion.h"

#include <QDialog>

#include <memory>

QCoro::Task<int> openAndAwait(QDialog* dialog) {
    auto done = std::make_shared<RouteCompletion>();
    QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) { done->complete(result); });
    QObject::connect(dialog, &QObject::destroyed, [done] { done->complete(int(QDialog::Rejected)); });
    dialog->open();
    const QVariant result = co_await RouteCompletion::Awaiter{done.get()};
    co_return result.toInt();
}
