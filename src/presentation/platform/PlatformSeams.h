#pragma once

#include <memory>

class DocumentPrinter;
class FilePicker;
class ImagePicker;
class LinkOpener;
class QWidget;
class ShareSheet;

// The platform facilities a screen reaches through: file dialogs, the picture picker, link opening
// the share sheet and the print dialog. Tests hand in recording fakes; whatever is left empty is filled with
// this desktop's implementation.
struct PlatformSeams {
    std::shared_ptr<FilePicker> files;
    std::shared_ptr<ImagePicker> images;
    std::shared_ptr<LinkOpener> links;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<DocumentPrinter> printer;

    // Fills the empty seams; the desktop share sheet opens its dialogs over `context`.
    void fillMissing(QWidget* context);
};
