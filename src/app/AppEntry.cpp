#include "app/AppEntry.h"

#include "app/AppStartup.h"
#include "core/Spawn.h"
#include "presentation/platform/PluginRegistry.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// One running app inside the engine: its platform services and its composition root.
struct HostedApp {
    explicit HostedApp(QWidget* view)
        : plugins(view) {}

    PluginRegistry plugins;
    std::unique_ptr<AppStartup> startup;
};

bool provideService(void* app, const char* pluginName) {
    return static_cast<HostedApp*>(app)->plugins.registerPlugin(QString::fromUtf8(pluginName));
}

void shutDown(void* app) {
    delete static_cast<HostedApp*>(app);
}

} // namespace

bool quillora_app_main(const QuilloraAppLaunch* launch, QuilloraAppInstance* instance) {
    if (!launch || !instance || !launch->view || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Quillora: the app was started without an application or a view.\n");
        return false;
    }
    auto* view = static_cast<QWidget*>(launch->view);
    auto app = std::make_unique<HostedApp>(view);
    AppStartupOptions options;
    options.plugins = &app->plugins;
    options.view = view;
    app->startup = std::make_unique<AppStartup>(std::move(options));
    AppStartup* startup = app->startup.get();
    // Queued: a copy that hands over to the one already running asks to exit before the loop runs.
    QObject::connect(startup, &AppStartup::exitRequested, qApp, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    // On the next turn of the event loop, so the host's plugins are registered before any step
    // reaches for them.
    QTimer::singleShot(0, startup, [startup] { spawn(startup, startup->start()); });

    instance->app = app.release();
    instance->provide_service = provideService;
    instance->shut_down = shutDown;
    return true;
}
