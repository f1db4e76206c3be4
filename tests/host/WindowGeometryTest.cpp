#include "common/WindowGeometry.h"

#include <gtest/gtest.h>

using namespace WindowGeometry;

TEST(WindowGeometryTest, CreationRectAndMinimumFollowTheMonitorsDpi) {
    struct Case {
        unsigned dpi;
        Rect created;
        Size minimum;
    };
    const Case cases[] = {
        {96, {10, 10, 1190, 690}, {900, 620}},
        // 12.5 truncated to 12; 1180 x 1.25 = 1475, 680 x 1.25 = 850.
        {120, {12, 12, 1487, 862}, {1125, 775}},
        {144, {15, 15, 1785, 1035}, {1350, 930}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(creationRect(kOrigin, kSize, c.dpi), c.created);
        EXPECT_EQ(minimumSize(c.dpi), c.minimum);
    }
    EXPECT_EQ(creationRect(kOrigin, kSize, 120).width(), 1475);
    EXPECT_EQ(creationRect(kOrigin, kSize, 120).height(), 850);
}

TEST(WindowGeometryTest, CentresOnTheWorkAreaWithTheOddPixelOnTheFarSide) {
    struct Case {
        const char* what;
        Rect window;
        Rect work;
        Point origin;
    };
    const Case cases[] = {
        {"fits", {10, 10, 1190, 690}, {0, 0, 1920, 1040}, {370, 180}},
        {"odd room left over", {0, 0, 1180, 680}, {0, 0, 1921, 1041}, {370, 180}},
        {"taskbar on the left", {0, 0, 1180, 680}, {48, 0, 1968, 1080}, {418, 200}},
        // Larger than the work area: it overhangs both sides equally, the odd pixel on the right.
        {"too wide, odd excess", {0, 0, 1475, 850}, {0, 0, 1366, 728}, {-54, -61}},
        {"too wide, even excess", {0, 0, 1180, 680}, {0, 0, 1024, 600}, {-78, -40}},
        {"excess of one", {0, 0, 1001, 601}, {0, 0, 1000, 600}, {0, 0}},
        // A monitor to the left of and above the primary one.
        {"negative origin", {0, 0, 1180, 680}, {-1920, -1080, 0, -40}, {-1550, -900}},
        {"negative origin, too small", {0, 0, 1475, 850}, {-1280, -720, 0, 0}, {-1377, -785}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point origin = centredOrigin(c.window, c.work);
        EXPECT_EQ(origin, c.origin);
        // The overhang (or the gap) on the far side is never smaller than on the near side.
        const int nearX = origin.x - c.work.left;
        const int farX = c.work.right - (origin.x + c.window.width());
        EXPECT_LE(std::abs(farX - nearX), 1);
    }
}
