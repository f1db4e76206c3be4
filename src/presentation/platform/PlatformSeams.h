#pragma once

#include <memory>
#include <stdexcept>
#include <string>

class DocumentPrinter;
class FilePicker;
class ImagePicker;
class LinkOpener;
class ShareSheet;

// The platform facilities a screen reaches through: file dialogs, the picture picker, link opening,
// the share sheet and printing. The app hands out the ones its PluginRegistry holds; tests hand in
// recording fakes.
struct PlatformSeams {
    std::shared_ptr<FilePicker> files;
    std::shared_ptr<ImagePicker> images;
    std::shared_ptr<LinkOpener> links;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<DocumentPrinter> printer;
};

// The seam the host registered for an action; a host without it gets the action's failure path (a
// std::runtime_error naming the service) instead of a crash.
template <class Seam> Seam& registeredSeam(const std::shared_ptr<Seam>& seam, const char* service) {
    if (!seam)
        throw std::runtime_error(std::string(service) + " is not available on this computer");
    return *seam;
}
