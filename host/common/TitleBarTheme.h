#pragma once

#include <cstdint>
#include <functional>

// The title bar follows the user's app theme: the registry value `AppsUseLightTheme` under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize on Windows, an
// injectable source elsewhere (none by default, so the title bar is left alone).
namespace TitleBarTheme {

inline constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t* kValue = L"AppsUseLightTheme";
// DWMWA_USE_IMMERSIVE_DARK_MODE.
inline constexpr unsigned kDwmDarkModeAttribute = 20;

// What the store held under the value's name.
struct Setting {
    enum class Kind { Missing, Dword, OtherType };
    Kind kind = Kind::Missing;
    std::uint32_t dword = 0;
};

enum class Mode { Unchanged, Light, Dark };

// 0 gives a dark title bar, any other 32-bit value a light one; a missing value or one of another
// type leaves the title bar as the system draws it.
[[nodiscard]] Mode decide(const Setting& setting);

using Source = std::function<Setting()>;

} // namespace TitleBarTheme
