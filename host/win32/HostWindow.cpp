/*
 * Starts the engine inside the Win32 top-level window and embeds its view as the window's child.
 * The base Win32Window creates the native window and then calls CreateContent. CreateContent
 * starts an engine from the stored project, adds the view, and asks for a first frame. The frame
 * callback then shows the window. HandleMessage offers each message to the engine before the base
 * class handles it.
 */
#include "HostWindow.h"

#include "engine/NativePlugins.h"

#include <utility>
#include <vector>

HostWindow::HostWindow(const EngineProject& project)
    : engineProject_(project) {}

// Win32Window's destructor can only call its own empty DestroyContent, because by then the derived
// part is gone. So the controller, and with it the engine, has to be destroyed here.
HostWindow::~HostWindow() {
    if (viewController_)
        QuilloraViewControllerDestroy(std::exchange(viewController_, nullptr));
}

bool HostWindow::CreateContent() {
    // The base call must come first because ClientArea and AttachChildView need the window handle
    // it sets up.
    if (!Win32Window::CreateContent())
        return false;
    const RECT area = ClientArea();
    std::vector<const char*> arguments;
    const QuilloraEngineProject project = engineProject_.toC(arguments);
    // Any earlier controller is shut down before the new engine is made, so only one engine runs
    // per window.
    if (viewController_)
        QuilloraViewControllerDestroy(std::exchange(viewController_, nullptr));
    QuilloraEngineRef engine = QuilloraEngineCreate(&project);
    // If QuilloraViewControllerCreate fails, it has already released the engine, so nothing is
    // left to free here.
    if (!engine)
        return false;
    viewController_ = QuilloraViewControllerCreate(area.right - area.left, area.bottom - area.top, engine);
    if (!viewController_)
        return false;
    QuilloraEngineRef running = QuilloraViewControllerGetEngine(viewController_);
    QuilloraViewRef view = QuilloraViewControllerGetView(viewController_);
    if (!running || !view)
        return false;
    RegisterNativePlugins(running);
    AttachChildView(static_cast<HWND>(QuilloraViewGetNativeWindow(view)));
    // The window stays hidden until this callback calls Reveal, after the engine's first rendered
    // frame.
    QuilloraEngineSetNextFrameCallback(
        running, [](void* window) { static_cast<HostWindow*>(window)->Reveal(); }, this);
    QuilloraViewControllerForceRedraw(viewController_);
    return true;
}

void HostWindow::DestroyContent() {
    if (viewController_)
        QuilloraViewControllerDestroy(std::exchange(viewController_, nullptr));
}

LRESULT HostWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (viewController_) {
        intptr_t result = 0;
        if (QuilloraViewControllerHandleTopLevelMessage(viewController_, hwnd, message, wparam, lparam,
                                                        &result))
            return result;
    }
    // WM_FONTCHANGE still goes on to the base handler after the engine's fonts are reloaded.
    if (message == WM_FONTCHANGE && viewController_)
        QuilloraEngineReloadSystemFonts(QuilloraViewControllerGetEngine(viewController_));
    return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}

void HostWindow::RegisterNativePlugins(QuilloraEngineRef engine) {
    QuilloraRegisterNativePlugins(engine);
}
