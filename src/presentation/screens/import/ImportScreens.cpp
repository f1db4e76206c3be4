/*
 * Registers the factories for the import wizard, invoice scan and supplier bills screens. Each
 * factory builds its screen from the AppServices it is given when the screen opens. They share one
 * picker lambda, which prefers the file picker passed in here, falls back to the plugin seams'
 * picker, and returns null when neither exists.
 */
#include "presentation/screens/import/ImportScreens.h"

#include "presentation/AppServices.h"
#include "presentation/platform/PlatformSeams.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/SupplierBillsScreen.h"

void registerImportScreens(ScreenRegistry& screens, std::shared_ptr<FilePicker> files,
                           TimerFactory makeTimer) {
    const auto picker = [files](const AppServices& s) -> std::shared_ptr<FilePicker> {
        // A non-null picker passed to registerImportScreens always wins over the plugins' picker.
        if (files)
            return files;
        return s.plugins ? s.plugins->seams().files : nullptr;
    };
    screens.set(ScreenId::ImportWizard, [picker](AppServices& s, const QVariant&) {
        return new ImportWizardScreen(spreadsheetPicker(picker(s)), *s.stock, *s.clock);
    });
    screens.set(ScreenId::InvoiceScan, [picker, makeTimer](AppServices& s, const QVariant& request) {
        auto* screen =
            new InvoiceScanScreen(*s.invoiceScans, *s.auth, *s.sync, *s.stock, *s.accounting, *s.clock,
                                  picker(s), request.value<InvoiceScanRequest>(), makeTimer);
        // The services are captured by pointer and dereferenced on each supplier pick, so they
        // must outlive the screen.
        AppServices* services = &s;
        screen->setSupplierPicker(
            [services](QWidget* context, std::optional<QString> gstin,
                       std::optional<QString> name) -> QCoro::Task<std::optional<Party>> {
                // The supplier's GSTIN and name, when known, are moved on to pickParty with the
                // accounting service.
                return pickParty(context, *services, services->accounting, std::move(gstin), std::move(name),
                                 true);
            });
        return screen;
    });
    screens.set(ScreenId::SupplierBills, [picker, makeTimer](AppServices& s, const QVariant&) {
        return new SupplierBillsScreen(*s.invoiceScans, *s.auth, *s.screens, picker(s), makeTimer);
    });
}
