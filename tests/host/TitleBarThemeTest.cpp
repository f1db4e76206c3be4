/*
 * Checks TitleBarTheme::decide: a Dword of 0 gives Dark, any other Dword up to all bits set gives
 * Light, and a missing value, another type or a default-constructed Setting leaves the title bar
 * Unchanged.
 */
#include "common/TitleBarTheme.h"

#include <gtest/gtest.h>

TEST(TitleBarThemeTest, ZeroIsDarkOtherValuesLightAndAnythingElseLeavesItAlone) {
    using Kind = TitleBarTheme::Setting::Kind;
    using Mode = TitleBarTheme::Mode;
    struct Case {
        const char* what;
        TitleBarTheme::Setting setting;
        Mode mode;
    };
    const Case cases[] = {
        {"0", {Kind::Dword, 0}, Mode::Dark},
        {"1", {Kind::Dword, 1}, Mode::Light},
        {"2", {Kind::Dword, 2}, Mode::Light},
        {"all bits", {Kind::Dword, 0xFFFFFFFFu}, Mode::Light},
        {"missing", {Kind::Missing, 0}, Mode::Unchanged},
        {"a string or a qword", {Kind::OtherType, 0}, Mode::Unchanged},
        {"default", {}, Mode::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TitleBarTheme::decide(c.setting), c.mode);
    }
}
