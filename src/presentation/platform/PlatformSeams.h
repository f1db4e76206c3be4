#pragma once

#include <memory>

class FilePicker;
class ImagePicker;
class LinkOpener;
class PdfPrinter;
class ShareSheet;

// The platform facilities a screen reaches through: file dialogs, the picture picker, link opening,
// the share sheet and printing. The app hands out the ones its PluginRegistry holds; tests hand in
// recording fakes.
struct PlatformSeams {
    std::shared_ptr<FilePicker> files;
    std::shared_ptr<ImagePicker> images;
    std::shared_ptr<LinkOpener> links;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<PdfPrinter> printer;
};
