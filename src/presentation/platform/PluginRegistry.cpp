/*
 * Records which native plugins the host registered and builds the desktop service each one stands
 * for into a PlatformSeams that screens receive as a copy. Registration order matters: the share
 * sheet takes whatever file picker is in place when it registers. If the file-selector plugin
 * comes later or never, the sheet makes a picker of its own. The secure-storage plugin builds no
 * seam and only decides which token store makeTokenStore() returns.
 */
#include "presentation/platform/PluginRegistry.h"

#include "presentation/platform/DesktopFilePicker.h"
#include "presentation/platform/DesktopImagePicker.h"
#include "presentation/platform/DesktopLinkOpener.h"
#include "presentation/platform/DesktopPdfPrinter.h"
#include "presentation/platform/DesktopShareSheet.h"
#include "presentation/platform/PluginNames.h"
#include "services/KeychainTokenStore.h"
#include "services/UnavailableTokenStore.h"

const QStringList& PluginRegistry::names() {
    static const QStringList kNames{
        QStringLiteral(kFileSelectorPluginName), QStringLiteral(kSecureStoragePluginName),
        QStringLiteral(kPrintingPluginName),     QStringLiteral(kSharePluginName),
        QStringLiteral(kUrlLauncherPluginName),
    };
    return kNames;
}

PluginRegistry::PluginRegistry(QWidget* dialogParent)
    : m_dialogParent(dialogParent) {}

PluginRegistry::~PluginRegistry() = default;

bool PluginRegistry::registerPlugin(const QString& name) {
    // The name is checked before anything is recorded, so an unknown or repeated name neither
    // changes the list nor replaces a service built earlier.
    if (!names().contains(name) || m_registered.contains(name))
        return false;
    m_registered << name;
    // Secure storage has no branch here; makeTokenStore() consults it later through has().
    if (name == QLatin1String(kFileSelectorPluginName)) {
        m_seams.files = std::make_shared<DesktopFilePicker>();
        m_seams.images = std::make_shared<DesktopImagePicker>();
    } else if (name == QLatin1String(kPrintingPluginName)) {
        // Printing gets a link opener of its own, separate from the link seam, so it works without
        // the link-launcher plugin.
        m_seams.printer = std::make_shared<DesktopPdfPrinter>(std::make_shared<DesktopLinkOpener>());
    } else if (name == QLatin1String(kSharePluginName)) {
        m_seams.share = std::make_shared<DesktopShareSheet>(m_dialogParent, m_seams.files);
    } else if (name == QLatin1String(kUrlLauncherPluginName)) {
        m_seams.links = std::make_shared<DesktopLinkOpener>();
    }
    return true;
}

void PluginRegistry::registerAll() {
    for (const QString& name : names())
        registerPlugin(name);
}

std::unique_ptr<TokenStore> PluginRegistry::makeTokenStore() const {
    if (has(QStringLiteral(kSecureStoragePluginName)))
        return std::make_unique<KeychainTokenStore>();
    return std::make_unique<UnavailableTokenStore>();
}
