// The engine of the Qt host: loads the app library by its absolute path, hands it a view widget to
// draw into, forwards the native plugins' registrations to it and reports the view's first frame.
// A frame is the view laid out once the app has put content into it; the host's window stays hidden
// until then, and its first paint once shown puts that frame on screen.

#include "PluginRegistrars.h"
#include "QuilloraEngine.h"

#include "app/AppAbi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Watches the view for content and renders a frame when one is wanted.
class FrameProducer : public QObject {
public:
    FrameProducer(QWidget* view, QuilloraEngine* engine)
        : QObject(view)
        , m_view(view)
        , m_engine(engine) {
        view->installEventFilter(this);
    }

    void request() {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            produce();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view &&
            (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest))
            request();
        return false;
    }

private:
    void produce();

    QWidget* m_view;
    QuilloraEngine* m_engine;
    bool m_scheduled = false;
};

struct FrameCallback {
    QuilloraFrameCallback callback;
    void* userData;
};

bool hasContent(const QWidget* view) {
    const auto children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children)
        if (!child->isWindow() && child->isVisibleTo(view))
            return true;
    return false;
}

} // namespace

struct QuilloraEngine {
    std::string assetsPath;
    std::string appLibraryPath;
    std::vector<std::string> arguments;
    void* library = nullptr;
    QuilloraAppMain appMain = nullptr;
    QuilloraAppInstance app{};
    bool running = false;
    QPointer<QWidget> view;
    FrameProducer* frames = nullptr;
    std::vector<FrameCallback> frameCallbacks;
    PluginRegistrars registrars;

    void shutDown() {
        if (running && app.shut_down)
            app.shut_down(app.app);
        running = false;
        app = {};
    }

    void renderFrame() {
        if (!view || frameCallbacks.empty() || !hasContent(view))
            return;
        // Lays the view out as the window will show it. Painting it here as well (into a pixmap)
        // would paint the whole first screen twice before anything is on screen.
        view->ensurePolished();
        if (QLayout* layout = view->layout())
            layout->activate();
        const std::vector<FrameCallback> due = std::exchange(frameCallbacks, {});
        for (const FrameCallback& c : due)
            c.callback(c.userData);
    }
};

struct QuilloraView {
    QuilloraViewController* controller;
};

struct QuilloraViewController {
    std::unique_ptr<QuilloraEngine> engine;
    QPointer<QWidget> widget;
    QuilloraView view{this};
};

void FrameProducer::produce() {
    m_engine->renderFrame();
}

namespace {

void report(const std::string& line) {
    std::fprintf(stderr, "Quillora: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

extern "C" {

QuilloraEngineRef QuilloraEngineCreate(const QuilloraEngineProject* project) {
    if (!project || !project->app_library_path || !project->assets_path || !project->icu_data_path) {
        report("the engine was started without its project.");
        return nullptr;
    }
    const std::string libraryPath = project->app_library_path;
    // Only an absolute path: the dynamic loader then neither searches its path list nor the working
    // directory.
    if (libraryPath.empty() || libraryPath.front() != '/') {
        report("the app library path is not absolute: " + libraryPath);
        return nullptr;
    }
    if (!QFileInfo::exists(QString::fromUtf8(libraryPath))) {
        report("the app library is missing: " + libraryPath);
        return nullptr;
    }
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        report("cannot load the app library " + libraryPath + ": " + (error ? error : "unknown error"));
        return nullptr;
    }
    const std::string entry =
        project->entry_point && *project->entry_point ? project->entry_point : kQuilloraAppMainSymbol;
    auto appMain = reinterpret_cast<QuilloraAppMain>(dlsym(library, entry.c_str()));
    if (!appMain) {
        report("the app library " + libraryPath + " has no entry point " + entry + ".");
        return nullptr;
    }
    if (!QFileInfo::exists(QString::fromUtf8(project->icu_data_path)))
        std::fprintf(stdout, "[Engine] no ICU data file at %s; the system's ICU is used.\n",
                     project->icu_data_path);

    auto engine = std::make_unique<QuilloraEngine>();
    engine->assetsPath = project->assets_path;
    engine->appLibraryPath = libraryPath;
    for (size_t i = 0; i < project->argument_count; ++i)
        engine->arguments.emplace_back(project->arguments[i] ? project->arguments[i] : "");
    // The library stays loaded for the life of the process: objects it made may outlive the engine
    // by a turn of the event loop.
    engine->library = library;
    engine->appMain = appMain;
    return engine.release();
}

void QuilloraEngineDestroy(QuilloraEngineRef engine) {
    if (!engine)
        return;
    engine->shutDown();
    delete engine;
}

QuilloraViewControllerRef QuilloraViewControllerCreate(int width, int height, QuilloraEngineRef engine) {
    std::unique_ptr<QuilloraEngine> owned(engine);
    if (!owned)
        return nullptr;
    auto controller = std::make_unique<QuilloraViewController>();
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("engineView"));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const qreal ratio =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    widget->resize(qRound(width / ratio), qRound(height / ratio));
    controller->widget = widget;
    owned->view = widget;
    owned->frames = new FrameProducer(widget, owned.get());

    std::vector<const char*> arguments;
    for (const std::string& a : owned->arguments)
        arguments.push_back(a.c_str());
    const QuilloraAppLaunch launch{arguments.size(), arguments.data(), owned->assetsPath.c_str(), widget};
    if (!owned->appMain(&launch, &owned->app)) {
        report("the app library " + owned->appLibraryPath + " did not start.");
        owned->app = {};
        delete widget;
        return nullptr;
    }
    owned->running = true;
    controller->engine = std::move(owned);
    return controller.release();
}

void QuilloraViewControllerDestroy(QuilloraViewControllerRef controller) {
    if (!controller)
        return;
    // The app's pages go first; they live inside the view.
    controller->engine->shutDown();
    delete controller->widget.data();
    delete controller;
}

QuilloraEngineRef QuilloraViewControllerGetEngine(QuilloraViewControllerRef controller) {
    return controller ? controller->engine.get() : nullptr;
}

QuilloraViewRef QuilloraViewControllerGetView(QuilloraViewControllerRef controller) {
    return controller && controller->widget ? &controller->view : nullptr;
}

void QuilloraViewControllerForceRedraw(QuilloraViewControllerRef controller) {
    if (!controller || !controller->widget)
        return;
    controller->widget->update();
    controller->engine->frames->request();
}

bool QuilloraViewControllerHandleTopLevelMessage(QuilloraViewControllerRef controller, void*,
                                                 unsigned message, uintptr_t, intptr_t, intptr_t*) {
    // A change of palette or style reaches the whole view at once; the host's own handling goes on.
    if (controller && controller->widget &&
        (message == QEvent::ThemeChange || message == QEvent::PaletteChange))
        controller->widget->update();
    return false;
}

void* QuilloraViewGetNativeWindow(QuilloraViewRef view) {
    return view ? view->controller->widget.data() : nullptr;
}

void QuilloraEngineSetNextFrameCallback(QuilloraEngineRef engine, QuilloraFrameCallback callback,
                                        void* user_data) {
    if (!engine || !callback)
        return;
    engine->frameCallbacks.push_back({callback, user_data});
    if (engine->frames)
        engine->frames->request();
}

void QuilloraEngineReloadSystemFonts(QuilloraEngineRef engine) {
    // Qt reads the system's font list itself; the view only repaints with what changed.
    if (engine && engine->view)
        engine->view->update();
}

QuilloraPluginRegistrarRef QuilloraEngineGetRegistrarForPlugin(QuilloraEngineRef engine,
                                                               const char* plugin_name) {
    return engine ? engine->registrars.forName(engine, plugin_name) : nullptr;
}

void QuilloraPluginRegistrarProvideService(QuilloraPluginRegistrarRef registrar) {
    if (!registrar || !registrar->engine->running || !registrar->engine->app.provide_service)
        return;
    QuilloraEngine& engine = *registrar->engine;
    if (!engine.app.provide_service(engine.app.app, registrar->name.c_str()))
        std::fprintf(stdout, "[Engine] the app does not know the plugin %s.\n", registrar->name.c_str());
}

unsigned QuilloraGetDpiForMonitor(void* monitor) {
    const auto* screen = static_cast<QScreen*>(monitor);
    return screen ? static_cast<unsigned>(qRound(96 * screen->devicePixelRatio())) : 96;
}

void QuilloraResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
}

} // extern "C"
