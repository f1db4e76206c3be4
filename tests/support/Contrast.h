#pragma once

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace testsupport {

// The contrast of two colours as WCAG 2 measures it: 1 for the same colour, 21 for black on white.
inline double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far the strongest mark in `box` of `shot` (a glyph, a line) stands out from the ground it is
// drawn on, taken at the box's top left corner.
inline double strongestMark(const QImage& shot, const QRect& box) {
    const QColor ground = shot.pixelColor(box.topLeft());
    double strongest = 1.0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            strongest = std::max(strongest, contrast(shot.pixelColor(x, y), ground));
    return strongest;
}

} // namespace testsupport
