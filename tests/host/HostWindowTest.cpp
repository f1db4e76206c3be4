/*
 * Opens a HostWindow on a project whose app library is the test app. It checks that the title bar
 * mode and the titleBarDark property follow the setting the injected theme source returns, and
 * that the window starts hidden at 1180x680 with a 900x620 minimum. It also checks that open
 * fails, showing nothing, when the engine cannot start.
 */
#include "HostWindow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

EngineProject testProject() {
    // The folder does not exist, so the assets and ICU paths lead nowhere; only the app library
    // path is replaced, by the test app.
    EngineProject project = EngineProject::forFolder("/nonexistent-folder", '/');
    project.appLibraryPath = QUILLORA_TEST_APP_LIBRARY;
    return project;
}

} // namespace

TEST(HostWindowTest, TitleBarFollowsTheInjectedThemeValue) {
    using Kind = TitleBarTheme::Setting::Kind;
    struct Case {
        const char* what;
        TitleBarTheme::Source source;
        TitleBarTheme::Mode mode;
        QVariant dark;
    };
    // A Source is a callable that returns a Setting; with no source, a missing value or a
    // non-Dword type, the mode stays Unchanged and titleBarDark is an invalid QVariant.
    const Case cases[] = {
        {"no source (the default)", {}, TitleBarTheme::Mode::Unchanged, QVariant()},
        {"missing value", [] { return TitleBarTheme::Setting{}; }, TitleBarTheme::Mode::Unchanged,
         QVariant()},
        {"another type",
         [] {
             return TitleBarTheme::Setting{Kind::OtherType, 0};
         },
         TitleBarTheme::Mode::Unchanged, QVariant()},
        {"0",
         [] {
             return TitleBarTheme::Setting{Kind::Dword, 0};
         },
         TitleBarTheme::Mode::Dark, QVariant(true)},
        {"1",
         [] {
             return TitleBarTheme::Setting{Kind::Dword, 1};
         },
         TitleBarTheme::Mode::Light, QVariant(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostWindow window(testProject(), c.source);
        ASSERT_TRUE(window.open(QStringLiteral("Quillora"), WindowGeometry::kOrigin, WindowGeometry::kSize));
        EXPECT_EQ(window.titleBarMode(), c.mode);
        EXPECT_EQ(window.property("titleBarDark"), c.dark);
        // Hidden until the app draws its first frame.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.size(), QSize(1180, 680));
        EXPECT_EQ(window.minimumSize(), QSize(900, 620));
    }
}

TEST(HostWindowTest, AnEngineThatCannotStartLeavesNoVisibleWindow) {
    EngineProject project = testProject();
    project.appLibraryPath = "data/app.so"; // relative: refused, never searched for
    HostWindow window(project);
    EXPECT_FALSE(window.open(QStringLiteral("Quillora"), WindowGeometry::kOrigin, WindowGeometry::kSize));
    EXPECT_FALSE(window.isVisible());
}
