/*
 * Registers the Reports screen factory. Each call builds a ReportsScreen from the app services and
 * ignores its QVariant argument.
 */
#include "presentation/screens/reports/ReportScreens.h"

#include "presentation/AppServices.h"
#include "presentation/platform/PlatformSeams.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/reports/ReportsScreen.h"

void registerReportScreens(ScreenRegistry& screens) {
    screens.set(ScreenId::Reports, [](AppServices& s, const QVariant&) {
        // Without a plugin registry the screen is handed a null share sheet.
        std::shared_ptr<ShareSheet> sheet = s.plugins ? s.plugins->seams().share : nullptr;
        return new ReportsScreen(*s.stock, *s.settings, *s.clock, *s.auth, *s.reports, std::move(sheet));
    });
}
