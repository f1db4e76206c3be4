#include "NativePlugins.h"

#include "app/AppAbi.h"

// Every service of these plugins is the desktop's own (see the app's PluginRegistry); registering
// one makes it available to the app through the engine.
void FileSelectorPluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar) {
    // Only the registrar is used, and the service offered is chosen by the registrar's plugin
    // name, so the five bodies can be identical.
    QuilloraPluginRegistrarProvideService(registrar);
}

void SecureStoragePluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar) {
    QuilloraPluginRegistrarProvideService(registrar);
}

void PrintingPluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar) {
    QuilloraPluginRegistrarProvideService(registrar);
}

void SharePluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar) {
    QuilloraPluginRegistrarProvideService(registrar);
}

void UrlLauncherPluginRegisterWithRegistrar(QuilloraPluginRegistrarRef registrar) {
    QuilloraPluginRegistrarProvideService(registrar);
}

void QuilloraRegisterNativePlugins(QuilloraEngineRef engine) {
    using Registration = void (*)(QuilloraPluginRegistrarRef);
    struct Plugin {
        const char* name;
        Registration registration;
    };
    // The table's order is the registration order; a new plugin needs its name constant and a row
    // here.
    static constexpr Plugin kPlugins[] = {
        {kFileSelectorPluginName, FileSelectorPluginRegisterWithRegistrar},
        {kSecureStoragePluginName, SecureStoragePluginRegisterWithRegistrar},
        {kPrintingPluginName, PrintingPluginRegisterWithRegistrar},
        {kSharePluginName, SharePluginRegisterWithRegistrar},
        {kUrlLauncherPluginName, UrlLauncherPluginRegisterWithRegistrar},
    };
    for (const Plugin& plugin : kPlugins)
        plugin.registration(QuilloraEngineGetRegistrarForPlugin(engine, plugin.name));
}
