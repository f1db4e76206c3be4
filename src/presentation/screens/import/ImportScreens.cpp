#include "presentation/screens/import/ImportScreens.h"

#include "presentation/AppServices.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/import/ImportWizardScreen.h"

void registerImportScreens(ScreenRegistry& screens) {
    screens.set(ScreenId::ImportWizard, [](AppServices& s, const QVariant&) {
        std::shared_ptr<FilePicker> files = s.plugins ? s.plugins->seams().files : nullptr;
        return new ImportWizardScreen(spreadsheetPicker(std::move(files)), *s.stock, *s.clock);
    });
}
