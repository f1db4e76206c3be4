/*
 * Provides a reusable top-level Win32 window whose content a subclass supplies through
 * CreateContent and DestroyContent. Open creates a hidden window whose size and place are worked
 * out from the origin's monitor DPI, centres it on that monitor's work area and applies the title
 * bar theme. WindowProcedure stores the object pointer at WM_NCCREATE and sends later messages to
 * the virtual HandleMessage. Overrides of HandleMessage fall back to this class's version. One
 * window class is shared by all instances, and a count of live objects decides when TearDown
 * unregisters it.
 */
#include "Win32Window.h"

#include "common/TitleBarTheme.h"
#include "common/WindowGeometry.h"
#include "engine/QuilloraEngine.h"
#include "resource.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t* kWindowClassName = L"QUILLORA_HOST_WINDOW";

// Process-wide state of the window class, touched only on the message-loop thread.
int liveWindowCount = 0;
bool classRegistered = false;

void RegisterWindowClass() {
    // Registration happens once until the last object unregisters the class, after which the next
    // Open registers it again.
    if (classRegistered)
        return;
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Win32Window::WindowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // No background brush, so the system erases nothing and the child view covers the whole client
    // area.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
    classRegistered = true;
}

void UnregisterWindowClass() {
    UnregisterClassW(kWindowClassName, nullptr);
    classRegistered = false;
}

unsigned DpiOf(HMONITOR monitor) {
    // Routed through the engine interface, which answers 96 for an unknown monitor.
    return QuilloraGetDpiForMonitor(monitor);
}

TitleBarTheme::Setting ReadThemeSetting() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // Reads the user's DWORD theme value. If the value is absent or not a DWORD, the result is an
    // empty Setting and TitleBarTheme::decide chooses for that case.
    const LONG status = RegGetValueW(HKEY_CURRENT_USER, TitleBarTheme::kKey, TitleBarTheme::kValue,
                                     RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return {};
    return {TitleBarTheme::Setting::Kind::Dword, value};
}

} // namespace

Win32Window::Win32Window() {
    ++liveWindowCount;
}

Win32Window::~Win32Window() {
    // The count drops before TearDown, so destroying the last object unregisters the class.
    --liveWindowCount;
    TearDown();
}

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
    TearDown();
    RegisterWindowClass();

    const POINT target{origin.x, origin.y};
    // The monitor nearest the requested origin supplies the DPI for the creation rectangle.
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const unsigned dpi = DpiOf(monitor);
    const WindowGeometry::Rect created =
        WindowGeometry::creationRect({origin.x, origin.y}, {size.width, size.height}, dpi);

    // `this` travels as the creation parameter for WM_NCCREATE to pick up. Without WS_VISIBLE, the
    // window stays hidden until Reveal.
    HWND window =
        CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, created.left, created.top,
                        created.width(), created.height(), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    RECT frame{};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // Centring uses the outer frame the window actually got and the work area of the monitor it
    // landed on, which need not be the one under the origin. Only the position changes.
    if (GetWindowRect(window, &frame) &&
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
        const WindowGeometry::Point centred = WindowGeometry::centredOrigin(
            {frame.left, frame.top, frame.right, frame.bottom},
            {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
        SetWindowPos(window, nullptr, centred.x, centred.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ApplyTitleBarTheme(window);
    return CreateContent();
}

void Win32Window::TearDown() {
    DestroyContent();
    childView_ = nullptr;
    // hwnd_ is cleared before DestroyWindow, so the WM_DESTROY that follows finds no handle and
    // does not destroy it again.
    if (hwnd_) {
        HWND window = hwnd_;
        hwnd_ = nullptr;
        DestroyWindow(window);
    }
    if (liveWindowCount == 0)
        UnregisterWindowClass();
}

void Win32Window::Reveal() {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
}

void Win32Window::AttachChildView(HWND child) {
    childView_ = child;
    SetParent(child, hwnd_);
    const RECT area = ClientArea();
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(child);
}

RECT Win32Window::ClientArea() const {
    RECT area{};
    GetClientRect(hwnd_, &area);
    return area;
}

void Win32Window::ApplyTitleBarTheme(HWND hwnd) {
    const TitleBarTheme::Mode mode = TitleBarTheme::decide(ReadThemeSetting());
    // Unchanged makes no DWM call and leaves the system's default title bar.
    if (mode == TitleBarTheme::Mode::Unchanged)
        return;
    const BOOL dark = mode == TitleBarTheme::Mode::Dark ? TRUE : FALSE;
    DwmSetWindowAttribute(hwnd, TitleBarTheme::kDwmDarkModeAttribute, &dark, sizeof(dark));
}

void Win32Window::EnableNonClientScaling(HWND hwnd) {
    // The function is looked up at run time, so a User32 without it only skips the call.
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(hwnd);
    FreeLibrary(user32);
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
    // Messages sent before WM_NCCREATE find no stored pointer and go to DefWindowProcW below.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(creation->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Non-client scaling has to be enabled during WM_NCCREATE, before the frame is created.
        EnableNonClientScaling(hwnd);
        self->hwnd_ = hwnd;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->HandleMessage(hwnd, message, wparam, lparam);
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        // The handle is already dying, so it is cleared first. TearDown then shuts down the
        // content through the subclass's DestroyContent without calling DestroyWindow again.
        hwnd_ = nullptr;
        TearDown();
        if (quitWhenClosed_)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        RECT area{};
        GetClientRect(hwnd, &area);
        // Keeps the child view covering the whole client area after each resize.
        if (childView_)
            MoveWindow(childView_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        if (childView_)
            SetFocus(childView_);
        return 0;
    case WM_GETMINMAXINFO: {
        // The minimum tracking size follows the DPI of the monitor the window is on now.
        const unsigned dpi = DpiOf(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
        const WindowGeometry::Size minimum = WindowGeometry::minimumSize(dpi);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize.x = minimum.width;
        limits->ptMinTrackSize.y = minimum.height;
        return 0;
    }
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        // Takes the size and place the system suggests for the new DPI.
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The registry setting is read again, so the title bar follows a theme change while the
        // window is open.
        ApplyTitleBarTheme(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

// With no content, Open succeeds as soon as the window exists.
bool Win32Window::CreateContent() {
    return true;
}

void Win32Window::DestroyContent() {}
