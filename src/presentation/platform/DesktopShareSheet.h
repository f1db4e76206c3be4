#pragma once

#include "services/ShareSheet.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class FilePicker;
class MessageBars;

// The desktop's share sheet: for each file, a save dialog that suggests the file's name (titled with
// the subject when there is one, filtering by the file's type), then a copy to the chosen place
// (replacing a file the user chose to overwrite) and "Saved to <name> in <folder>" on the window's
// message bars. Cancelling a dialog skips that file and is no failure; a copy that fails throws
// std::runtime_error.
class DesktopShareSheet : public ShareSheet {
public:
    // Dialogs open over `context`'s window (without one, over the window active when sharing starts);
    // without a picker, a DesktopFilePicker.
    explicit DesktopShareSheet(QWidget* context, std::shared_ptr<FilePicker> picker = {});

    QCoro::Task<> share(ShareRequest request) override;

    // Copies `source` to `target`, replacing `target`; throws std::runtime_error on failure.
    static void saveCopy(const QString& source, const QString& target);

private:
    // The message bars of `context`'s window.
    [[nodiscard]] static MessageBars* barsOf(QWidget* context);

    QPointer<QWidget> m_context;
    std::shared_ptr<FilePicker> m_picker;
};
