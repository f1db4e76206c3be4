#pragma once

// The main window's placement in whole pixels, free of any windowing system so both hosts share it
// and it is testable: the logical request (origin, size, minimum) scaled by a monitor's DPI, and the
// centring on a work area. Scaled values are truncated toward zero; the centring divides with
// truncation toward zero, so an odd excess leaves the extra pixel on the right or bottom side.
namespace WindowGeometry {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Edges as the windowing systems give them: right and bottom lie one past the last pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr int kBaseDpi = 96;
inline constexpr Point kOrigin{10, 10};
inline constexpr Size kSize{1180, 680};
inline constexpr Size kMinimum{900, 620};

// DPI / 96.
[[nodiscard]] double scaleFor(unsigned dpi);
// One logical length in physical pixels at `dpi`, truncated toward zero.
[[nodiscard]] int scaled(int logical, unsigned dpi);
// The rectangle the window is created with at `dpi`, before it is centred.
[[nodiscard]] Rect creationRect(Point origin, Size size, unsigned dpi);
// The smallest size the user can drag the window to at `dpi`.
[[nodiscard]] Size minimumSize(unsigned dpi);
// The top-left corner that centres `window` (its size only counts) on `workArea`.
[[nodiscard]] Point centredOrigin(const Rect& window, const Rect& workArea);

} // namespace WindowGeometry
