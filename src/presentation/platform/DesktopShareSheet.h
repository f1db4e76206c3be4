#pragma once

#include "services/ShareSheet.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class FilePicker;

// The desktop's share sheet: for each file, a save dialog that suggests the file's name (titled with
// the subject when there is one), then a copy
// to the chosen place (replacing a file the user chose to overwrite). Cancelling a dialog skips that
// file and is no failure; a copy that fails throws std::runtime_error.
class DesktopShareSheet : public ShareSheet {
public:
    // Dialogs open over `context`'s window; without a picker, a DesktopFilePicker.
    explicit DesktopShareSheet(QWidget* context, std::shared_ptr<FilePicker> picker = {});

    QCoro::Task<> share(ShareRequest request) override;

    // Copies `source` to `target`, replacing `target`; throws std::runtime_error on failure.
    static void saveCopy(const QString& source, const QString& target);

private:
    QPointer<QWidget> m_context;
    std::shared_ptr<FilePicker> m_picker;
};
