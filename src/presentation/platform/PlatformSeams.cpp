#include "presentation/platform/PlatformSeams.h"

#include "presentation/platform/DesktopDocumentPrinter.h"
#include "presentation/platform/DesktopFilePicker.h"
#include "presentation/platform/DesktopImagePicker.h"
#include "presentation/platform/DesktopLinkOpener.h"
#include "presentation/platform/DesktopShareSheet.h"

// Puts the desktop's service into every empty seam and leaves each seam that is already set in
// place.
void PlatformSeams::fillMissing(QWidget* context) {
    if (!files)
        files = std::make_shared<DesktopFilePicker>();
    if (!images)
        images = std::make_shared<DesktopImagePicker>();
    if (!links)
        links = std::make_shared<DesktopLinkOpener>();
    // Runs after the file picker is filled, so the share sheet's dialogs go through the same
    // picker as `files`.
    if (!share)
        share = std::make_shared<DesktopShareSheet>(context, files);
    if (!printer)
        printer = std::make_shared<DesktopDocumentPrinter>();
}
