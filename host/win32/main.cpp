// The Windows host program: prepares the process (a console for diagnostics, COM), describes to the
// engine where its files and the app library lie, hands the command-line arguments to the app, opens
// the main window and runs the thread's message loop until the window is closed.

#include "HostWindow.h"
#include "common/EngineProject.h"
#include "common/ProductIdentity.h"
#include "common/WideText.h"
#include "common/WindowGeometry.h"
#include "engine/QuilloraEngine.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string WideToUtf8(const wchar_t* text) {
    return WideText::toUtf8(reinterpret_cast<const char16_t*>(text));
}

void OpenDebugConsole() {
    // AllocConsole fails when the process already has a console, and the streams are then left as
    // they are.
    if (!AllocConsole())
        return;
    FILE* stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Keeps the C++ standard streams in step with the reopened C streams before
    // QuilloraResyncOutputStreams runs.
    std::ios::sync_with_stdio();
    QuilloraResyncOutputStreams();
}

std::vector<std::string> CollectCommandLineArguments() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return {};
    std::vector<const char16_t*> wide;
    for (int i = 0; i < count; ++i)
        wide.push_back(reinterpret_cast<const char16_t*>(argv[i]));
    // The wide pointers borrow argv's strings, so the UTF-8 arguments are built before LocalFree
    // releases the block.
    std::vector<std::string> arguments = WideText::argumentsAfterProgram(wide);
    LocalFree(argv);
    return arguments;
}

// The folder of this executable, whatever the working directory is.
std::string ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is truncated and its length equals the buffer size, so the
        // buffer doubles and the call repeats: 260 returned for 260 slots retries with 520.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Drops the file name and its separator; a path with neither separator is kept whole.
    const auto slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        path.resize(slash);
    return WideToUtf8(path.c_str());
}

std::wstring Utf8ToWide(const char* text) {
    // The length counts the terminator, so 1 means empty text and invalid UTF-8 gives 0, both
    // returning an empty string; "Ab" gives 3, making two characters.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length - 1), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length);
    return wide;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Started from a console, the program writes to its parent's; only under a debugger without
    // one does it open its own.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project = EngineProject::forFolder(ExecutableFolder(), '\\');
    project.entryPointArguments = CollectCommandLineArguments();

    auto* window = new HostWindow(project);
    const WindowGeometry::Point origin = WindowGeometry::kOrigin;
    const WindowGeometry::Size size = WindowGeometry::kSize;
    // A failed open frees the window and exits before the quit flag is set or the message loop
    // runs.
    if (!window->Open(Utf8ToWide(QUILLORA_WINDOW_TITLE), {origin.x, origin.y}, {size.width, size.height})) {
        delete window;
        return EXIT_FAILURE;
    }
    window->SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    delete window;
    return EXIT_SUCCESS;
}
