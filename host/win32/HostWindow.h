#pragma once

#include "Win32Window.h"
#include "common/EngineProject.h"
#include "engine/QuilloraEngine.h"

// The main window: once the native window exists it starts the engine with the app library from
// its copy of the project, registers the native plugins, puts the engine's view in as the child,
// shows the window when the engine has drawn its first frame, and hands window messages to the
// engine first.
class HostWindow : public Win32Window {
public:
    explicit HostWindow(const EngineProject& project);
    ~HostWindow() override;

protected:
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool CreateContent() override;
    void DestroyContent() override;

private:
    static void RegisterNativePlugins(QuilloraEngineRef engine);

    EngineProject engineProject_;
    QuilloraViewControllerRef viewController_ = nullptr;
};
