// A stand-in for the engine's Windows embedding library, written against the same engine interface
// as the Qt engine so the Windows host builds and runs: it checks that the app library lies where
// the project says, makes a child view that draws the program's name, records the native plugins'
// registrations and reports its first frame. It does not run the app library.

#include "engine/PluginRegistrars.h"
#include "engine/QuilloraEngine.h"

#include <windows.h>

#include <shellscalingapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Only one view class is registered per process, under this name.
constexpr const wchar_t* kViewClassName = L"QUILLORA_STUB_VIEW";
// A private message. ForceRedraw posts it, and the view procedure answers it by running the
// pending frame callbacks.
constexpr UINT kFrameMessage = WM_APP + 1;

// For "abc", the first call returns 4, because it counts the terminator. The string then holds 3
// characters, and the second call writes the terminator into the string's own trailing null. A
// result of 1 or less means an empty input or a failed conversion, and both give an empty string.
std::wstring Widen(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

void Report(const std::string& line) {
    std::fprintf(stderr, "Quillora: %s\n", line.c_str());
    // Each report is flushed at once so it appears even if the process ends right after.
    std::fflush(stderr);
}

struct FrameCallback {
    QuilloraFrameCallback callback;
    void* userData;
};

} // namespace

// `services` collects the names of plugins that provided their service. `frameCallbacks` holds
// one-shot callbacks waiting for the next frame. `view` is the child window, set once the
// controller is created.
struct QuilloraEngine {
    std::vector<std::string> arguments;
    std::vector<std::string> services;
    std::vector<FrameCallback> frameCallbacks;
    PluginRegistrars registrars;
    HWND view = nullptr;
};

// Points back to its controller so QuilloraViewGetNativeWindow can reach the engine's window
// handle.
struct QuilloraView {
    QuilloraViewController* controller;
};

// The controller owns the engine. The view is embedded in the controller, so a view handle is
// valid exactly as long as its controller.
struct QuilloraViewController {
    std::unique_ptr<QuilloraEngine> engine;
    QuilloraView view{this};
};

namespace {

LRESULT CALLBACK ViewProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The engine pointer is stored only after CreateWindowExW returns, so messages sent during
    // creation see null.
    auto* engine = reinterpret_cast<QuilloraEngine*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT area;
        GetClientRect(hwnd, &area);
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, L"Quillora", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case kFrameMessage:
        if (engine) {
            // The list is emptied before any callback runs. A callback that registers another one
            // therefore waits for the next frame message, and each callback runs once.
            const std::vector<FrameCallback> due = std::exchange(engine->frameCallbacks, {});
            for (const FrameCallback& c : due)
                c.callback(c.userData);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

void RegisterViewClass() {
    // The class is registered once per process and never unregistered.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = ViewProcedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.lpszClassName = kViewClassName;
    RegisterClassW(&viewClass);
    registered = true;
}

} // namespace

extern "C" {

QuilloraEngineRef QuilloraEngineCreate(const QuilloraEngineProject* project) {
    if (!project || !project->app_library_path) {
        Report("the engine was started without its project.");
        return nullptr;
    }
    const std::wstring library = Widen(project->app_library_path);
    const DWORD attributes = GetFileAttributesW(library.c_str());
    // An empty result covers a failed UTF-8 conversion. A directory at that path counts as
    // missing.
    if (library.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Report(std::string("the app library is missing: ") + project->app_library_path);
        return nullptr;
    }
    auto engine = std::make_unique<QuilloraEngine>();
    for (size_t i = 0; i < project->argument_count; ++i)
        engine->arguments.emplace_back(project->arguments[i] ? project->arguments[i] : "");
    return engine.release();
}

void QuilloraEngineDestroy(QuilloraEngineRef engine) {
    delete engine;
}

QuilloraViewControllerRef QuilloraViewControllerCreate(int width, int height, QuilloraEngineRef engine) {
    // Ownership is taken at once, so each early return releases the engine, as the interface
    // promises.
    std::unique_ptr<QuilloraEngine> owned(engine);
    if (!owned)
        return nullptr;
    RegisterViewClass();
    // A child needs a parent at creation; the message-only window holds it until the host adopts it.
    HWND view = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!view) {
        Report("the engine's view cannot be created.");
        return nullptr;
    }
    // Lets ViewProcedure find this engine's frame callbacks.
    SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.get()));
    owned->view = view;
    auto controller = std::make_unique<QuilloraViewController>();
    controller->engine = std::move(owned);
    return controller.release();
}

void QuilloraViewControllerDestroy(QuilloraViewControllerRef controller) {
    if (!controller)
        return;
    // The window is destroyed before the controller, while the engine it points to still exists.
    if (controller->engine->view)
        DestroyWindow(controller->engine->view);
    delete controller;
}

QuilloraEngineRef QuilloraViewControllerGetEngine(QuilloraViewControllerRef controller) {
    return controller ? controller->engine.get() : nullptr;
}

QuilloraViewRef QuilloraViewControllerGetView(QuilloraViewControllerRef controller) {
    // Null when the controller has no view window.
    return controller && controller->engine->view ? &controller->view : nullptr;
}

void QuilloraViewControllerForceRedraw(QuilloraViewControllerRef controller) {
    if (!controller)
        return;
    // The repaint is queued, and the callbacks run only when the host's message loop dispatches
    // the posted message.
    InvalidateRect(controller->engine->view, nullptr, TRUE);
    PostMessageW(controller->engine->view, kFrameMessage, 0, 0);
}

bool QuilloraViewControllerHandleTopLevelMessage(QuilloraViewControllerRef, void*, unsigned, uintptr_t,
                                                 intptr_t, intptr_t*) {
    // Never claims a message, so the host always handles messages itself.
    return false;
}

void* QuilloraViewGetNativeWindow(QuilloraViewRef view) {
    return view ? view->controller->engine->view : nullptr;
}

void QuilloraEngineSetNextFrameCallback(QuilloraEngineRef engine, QuilloraFrameCallback callback,
                                        void* user_data) {
    if (engine && callback)
        engine->frameCallbacks.push_back({callback, user_data});
}

void QuilloraEngineReloadSystemFonts(QuilloraEngineRef engine) {
    // Reloading fonts here only repaints the view.
    if (engine && engine->view)
        InvalidateRect(engine->view, nullptr, TRUE);
}

QuilloraPluginRegistrarRef QuilloraEngineGetRegistrarForPlugin(QuilloraEngineRef engine,
                                                               const char* plugin_name) {
    return engine ? engine->registrars.forName(engine, plugin_name) : nullptr;
}

void QuilloraPluginRegistrarProvideService(QuilloraPluginRegistrarRef registrar) {
    // The registrar's name is recorded in its engine's list of provided services.
    if (registrar)
        registrar->engine->services.push_back(registrar->name);
}

unsigned QuilloraGetDpiForMonitor(void* monitor) {
    UINT x = 96;
    UINT y = 96;
    // The horizontal effective DPI is returned. A null monitor or a failed query gives 96.
    if (!monitor || FAILED(GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y)))
        return 96;
    return x;
}

void QuilloraResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
}

} // extern "C"
