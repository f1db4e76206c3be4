/*
 * Fakes for the file picker, image picker, link opener, share sheet and printer. Each records its
 * calls in public fields and answers from them as a coroutine. The file picker and share sheet
 * first await an optional hold. The file picker and printer may then show a named dialog through
 * openAndAwait and answer after it closes. shownPlatformDialog finds that dialog among the
 * top-level widgets by its object name, and answers come from the front of their queues.
 */
#include "support/PlatformFakes.h"

#include "presentation/platform/DialogAwait.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <stdexcept>

namespace {

// This object name is the only link between the dialogs made here and shownPlatformDialog.
const QString kDialogName = QStringLiteral("platformDialog");

QCoro::Task<> waitFor(std::shared_ptr<RouteCompletion> hold) {
    // Without a hold the task ends at once; with one it resumes only when the test completes the
    // RouteCompletion, which the shared_ptr keeps alive until then.
    if (hold)
        (void)co_await RouteCompletion::Awaiter{hold.get()};
}

// Whether the dialog shown over `context`'s window was accepted; true at once without `shows`.
QCoro::Task<bool> dialogAccepted(bool shows, QWidget* context, QString title) {
    if (!shows)
        co_return true;
    // Parented to the context's top-level window so it shows over it; with no context it is a
    // window of its own.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(kDialogName);
    dialog->setWindowTitle(title);
    // deleteLater runs only if the dialog still exists after the await, since it may go with its
    // parent meanwhile.
    const QPointer<QDialog> guard(dialog);
    const int result = co_await openAndAwait(dialog);
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}

} // namespace

QDialog* testsupport::shownPlatformDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->objectName() == kDialogName && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QCoro::Task<std::optional<QString>> FakeFilePicker::openFile(QWidget* context, QString title,
                                                             QList<FileTypeGroup> types) {
    ++openCalls;
    lastTitle = title;
    lastTypes = types;
    // The count and last arguments are recorded before the hold, so a test can check them while
    // the call is held.
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    // The failure is thrown after the hold, so a held call fails only once it is released.
    if (failure)
        throw std::runtime_error(failure->toStdString());
    const bool accepted = co_await dialogAccepted(showsDialog, context, std::move(title));
    // A rejected dialog leaves the queued answer for the next call; an empty queue answers nothing
    // even when the dialog was accepted.
    if (!accepted || answers.empty())
        co_return std::nullopt;
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    co_return answer;
}

QCoro::Task<QStringList> FakeFilePicker::openFiles(QWidget* context, QString title,
                                                   QList<FileTypeGroup> types) {
    ++openManyCalls;
    // Only the types are recorded here; lastTitle keeps the title of the last openFile or
    // saveFile.
    lastTypes = types;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    if (failure)
        throw std::runtime_error(failure->toStdString());
    const bool accepted = co_await dialogAccepted(showsDialog, context, std::move(title));
    if (!accepted || manyAnswers.empty())
        co_return QStringList();
    QStringList answer = manyAnswers.front();
    manyAnswers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>>
FakeFilePicker::saveFile(QWidget* context, QString title, QString suggestedName, QList<FileTypeGroup> types) {
    ++saveCalls;
    lastTitle = title;
    lastSuggestedName = suggestedName;
    lastTypes = types;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    const bool accepted = co_await dialogAccepted(showsDialog, context, std::move(title));
    if (!accepted || answers.empty())
        co_return std::nullopt;
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> FakeImagePicker::pickImage(QWidget*, ImagePickRequest request) {
    ++calls;
    lastRequest = request;
    // The request is recorded before the throw, so a failing call still counts.
    if (fail)
        throw std::runtime_error("no picture library");
    co_return answer;
}

QCoro::Task<bool> FakeLinkOpener::openLink(QUrl url) {
    // The URL is kept even when the call throws.
    opened << url;
    if (fail)
        throw std::runtime_error("no handler");
    co_return result;
}

QCoro::Task<> FakeShareSheet::share(ShareRequest request) {
    // Three parallel lists gain one entry each per call, all added before the hold.
    shared << request.files;
    texts << request.text;
    requests << request;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    if (fail)
        throw std::runtime_error("share sheet failed");
}

QCoro::Task<> FakeDocumentPrinter::print(QWidget* context, PrintJob job) {
    jobs << job;
    // The job is recorded, then a failure throws before any dialog appears.
    if (fail)
        throw std::runtime_error("no printer");
    // The accept result is dropped, so print ends the same way whether the dialog was accepted or
    // rejected.
    QString title = QStringLiteral("Print ") + job.name;
    (void)co_await dialogAccepted(showsDialog, context, std::move(title));
}
