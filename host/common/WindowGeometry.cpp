/*
 * Scales the window's logical geometry by DPI over 96 and centres a window on a work area.
 */
#include "WindowGeometry.h"

#include <cstdint>

namespace WindowGeometry {

double scaleFor(unsigned dpi) {
    return static_cast<double>(dpi) / kBaseDpi;
}

int scaled(int logical, unsigned dpi) {
    return static_cast<int>(logical * scaleFor(dpi));
}

Rect creationRect(Point origin, Size size, unsigned dpi) {
    const int left = scaled(origin.x, dpi);
    const int top = scaled(origin.y, dpi);
    // Right and bottom come from the scaled size, not from scaling the far edge; at 144 DPI,
    // origin 10 and width 1180 give left 15 and right 1785.
    return {left, top, left + scaled(size.width, dpi), top + scaled(size.height, dpi)};
}

Size minimumSize(unsigned dpi) {
    return {scaled(kMinimum.width, dpi), scaled(kMinimum.height, dpi)};
}

Point centredOrigin(const Rect& window, const Rect& workArea) {
    // 32-bit signed arithmetic; C++ division truncates toward zero, as the placement rule asks.
    const std::int32_t x = workArea.left + (workArea.width() - window.width()) / 2;
    const std::int32_t y = workArea.top + (workArea.height() - window.height()) / 2;
    return {x, y};
}

} // namespace WindowGeometry
