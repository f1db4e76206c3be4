#include "support/PlatformFakes.h"

#include <stdexcept>

namespace {

QCoro::Task<> waitFor(std::shared_ptr<RouteCompletion> hold) {
    if (hold)
        (void)co_await RouteCompletion::Awaiter{hold.get()};
}

} // namespace

QCoro::Task<std::optional<QString>> FakeFilePicker::openFile(QWidget*, QString title,
                                                             QList<FileTypeGroup> types) {
    ++openCalls;
    lastTitle = title;
    lastTypes = types;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    if (failure)
        throw std::runtime_error(failure->toStdString());
    if (answers.empty())
        co_return std::nullopt;
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    co_return answer;
}

QCoro::Task<QStringList> FakeFilePicker::openFiles(QWidget*, QString, QList<FileTypeGroup> types) {
    ++openManyCalls;
    lastTypes = types;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    if (failure)
        throw std::runtime_error(failure->toStdString());
    if (manyAnswers.empty())
        co_return QStringList();
    QStringList answer = manyAnswers.front();
    manyAnswers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> FakeFilePicker::saveFile(QWidget*, QString title, QString suggestedName,
                                                             QList<FileTypeGroup> types) {
    ++saveCalls;
    lastTitle = title;
    lastSuggestedName = suggestedName;
    lastTypes = types;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    if (answers.empty())
        co_return std::nullopt;
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> FakeImagePicker::pickImage(QWidget*, ImagePickRequest request) {
    ++calls;
    lastRequest = request;
    if (fail)
        throw std::runtime_error("no picture library");
    co_return answer;
}

QCoro::Task<bool> FakeLinkOpener::openLink(QUrl url) {
    opened << url;
    if (fail)
        throw std::runtime_error("no handler");
    co_return result;
}

QCoro::Task<> FakeShareSheet::share(ShareRequest request) {
    shared << request.files;
    texts << request.text;
    requests << request;
    QCoro::Task<> waiting = waitFor(hold);
    co_await std::move(waiting);
    if (fail)
        throw std::runtime_error("share sheet failed");
}

QCoro::Task<> FakeDocumentPrinter::print(QWidget*, PrintJob job) {
    jobs << job;
    if (fail)
        throw std::runtime_error("no printer");
    co_return;
}
