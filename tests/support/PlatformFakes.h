#pragma once

#include "presentation/platform/DocumentPrinter.h"
#include "presentation/platform/FilePicker.h"
#include "presentation/platform/ImagePicker.h"
#include "presentation/platform/LinkOpener.h"
#include "presentation/widgets/RouteCompletion.h"
#include "services/ShareSheet.h"

class QDialog;

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

// Recording stand-ins for the platform seams. Each records its calls and answers what the test set;
// with a `hold` it waits until the test releases it (hold->complete({})), so a test can look at the
// screen while the operation runs. With `showsDialog` the file picker and the printer show a dialog
// window over the context's window, as the platform's own takes the keys from it, and answer once the
// test closed it (shownPlatformDialog): accepted, with what the test set; rejected, with nothing.
struct FakeFilePicker : FilePicker {
    std::deque<std::optional<QString>> answers;
    // What openFiles answers, one list per call; an empty list when none is left.
    std::deque<QStringList> manyAnswers;
    int openCalls = 0;
    int openManyCalls = 0;
    int saveCalls = 0;
    QList<FileTypeGroup> lastTypes;
    QString lastTitle;
    QString lastSuggestedName;
    // Set: every open call throws it, as a platform picker that cannot be shown.
    std::optional<QString> failure;
    std::shared_ptr<RouteCompletion> hold;
    bool showsDialog = false;

    QCoro::Task<std::optional<QString>> openFile(QWidget* context, QString title,
                                                 QList<FileTypeGroup> types) override;
    QCoro::Task<QStringList> openFiles(QWidget* context, QString title, QList<FileTypeGroup> types) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget* context, QString title, QString suggestedName,
                                                 QList<FileTypeGroup> types) override;
};

struct FakeImagePicker : ImagePicker {
    std::optional<QString> answer;
    bool fail = false;
    int calls = 0;
    ImagePickRequest lastRequest;

    QCoro::Task<std::optional<QString>> pickImage(QWidget* context, ImagePickRequest request) override;
};

struct FakeLinkOpener : LinkOpener {
    QList<QUrl> opened;
    bool result = true;
    bool fail = false;

    QCoro::Task<bool> openLink(QUrl url) override;
};

struct FakeShareSheet : ShareSheet {
    QList<QStringList> shared;
    QStringList texts;
    QList<ShareRequest> requests;
    bool fail = false;
    std::shared_ptr<RouteCompletion> hold;

    QCoro::Task<> share(ShareRequest request) override;
};

struct FakeDocumentPrinter : DocumentPrinter {
    QList<PrintJob> jobs;
    bool fail = false;
    bool showsDialog = false;

    QCoro::Task<> print(QWidget* context, PrintJob job) override;
};

namespace testsupport {

// The dialog window a fake with `showsDialog` shows now, or nullptr.
[[nodiscard]] QDialog* shownPlatformDialog();

} // namespace testsupport
