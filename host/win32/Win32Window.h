#pragma once

#include <windows.h>

#include <string>

// A top-level Win32 window whose one child view always fills the client area: the window class
// (registered on first use, unregistered when the last window object goes), creation at a size
// scaled by the monitor's DPI, centring on the monitor's work area, a minimum size, and a light or
// dark title bar that follows the user's app theme. The object is found again from the window handle
// through the window's user data. Everything runs on the thread of the message loop.
class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // True when the native window and its content exist; the window is not yet visible.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    void TearDown();
    void Reveal();
    void SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }
    [[nodiscard]] HWND GetHandle() const { return hwnd_; }

    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

protected:
    virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool CreateContent();
    virtual void DestroyContent();

    void AttachChildView(HWND child);
    [[nodiscard]] RECT ClientArea() const;

private:
    static void ApplyTitleBarTheme(HWND hwnd);
    static void EnableNonClientScaling(HWND hwnd);

    bool quitWhenClosed_ = false;
    HWND hwnd_ = nullptr;
    HWND childView_ = nullptr;
};
