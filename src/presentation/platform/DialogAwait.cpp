#include "presentation/platform/DialogAwait.h"

#include "presentation/widgets/LiteralText.h"
#include "presentation/widgets/RouteCompletion.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <memory>

QCoro::Task<int> openAndAwait(QDialog* dialog) {
    auto done = std::make_shared<RouteCompletion>();
    QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) { done->complete(result); });
    QObject::connect(dialog, &QObject::destroyed, [done] { done->complete(int(QDialog::Rejected)); });
    const QString title = dialog->windowTitle();
    const QPointer<QWidget> owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    dialog->open();
    // A dialog that Qt draws reads "[*]" in its title as the unsaved-changes mark; a native one (a file
    // dialog on Windows) shows the title as it was given. A name in the title shows as it is either way.
    if (dialog->isVisible() && !dialog->testAttribute(Qt::WA_DontShowOnScreen))
        dialog->setWindowTitle(LiteralText::inWindowTitle(title));
    const QVariant result = co_await RouteCompletion::Awaiter{done.get()};
    // The window it belongs to takes the keys again, with the focus where it was (on what opened the
    // dialog): a closed dialog may leave no window of the program active, and a dialog of another
    // toolkit often does.
    if (owner && owner->isVisible() && QApplication::activeWindow() != owner)
        owner->activateWindow();
    co_return result.toInt();
}
