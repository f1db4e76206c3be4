/*
 * Tests AppTheme's font loading, icon drawing, text styles, light and dark colour roles,
 * theme-mode choice and how light-theme colours map onto dark-theme roles. FixedSystemTheme fixes
 * the system's dark preference so brightnessFor can be checked without a desktop setting.
 * AppTheme::apply changes the application palette, which every later test in the process shares.
 * For that reason the tests that apply a theme end by applying the light one.
 */
#include "theme/AppTheme.h"
#include "theme/AppIcons.h"
#include "theme/SystemTheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Reports the dark preference given at construction, so each brightnessFor case sees a known
// system setting.
class FixedSystemTheme : public SystemTheme {
public:
    explicit FixedSystemTheme(bool dark)
        : m_dark(dark) {}
    bool prefersDark() const override { return m_dark; }

private:
    bool m_dark;
};

} // namespace

TEST(AppThemeTest, BundledFontsLoadFromResources) {
    // The start faces alone leave the lighter heading weights for later.
    EXPECT_TRUE(AppTheme::loadStartFonts());
    // Order matters: Bold of Hanken Grotesk must still be missing after loadStartFonts, so this
    // fails if anything earlier in the process already ran loadFonts.
    EXPECT_FALSE(QFontDatabase::styles(QStringLiteral("Hanken Grotesk")).contains(QLatin1String("Bold")));
    EXPECT_TRUE(AppTheme::loadFonts());
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Figtree", "Hanken Grotesk"}) {
        SCOPED_TRACE(family);
        EXPECT_TRUE(families.contains(QLatin1String(family)));
    }
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Hanken Grotesk")).contains(QLatin1String("Bold")));
}

TEST(AppThemeTest, IconsComeFromTheBundledFontCentredInTheirSquare) {
    // The pixmap must scale with the device pixel ratio: 24 logical pixels at 2.0 gives a 48×48
    // image.
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage icon = AppIcons::pixmap(Glyph::CloudOff, Qt::black, 24, dpr).toImage();
        ASSERT_EQ(icon.size(), QSize(24, 24) * dpr);
        // inked grows as the union of every pixel with alpha above 128, ending as the bounding box
        // of the glyph's ink.
        QRect inked;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) > 128)
                    inked |= QRect(x, y, 1, 1);
        ASSERT_FALSE(inked.isEmpty());
        // The glyph fills most of its square and sits in the middle of it.
        EXPECT_GT(inked.width(), icon.width() / 2);
        // The centring tolerance scales with the ratio: 2 pixels at 1.0, 4 at 2.0.
        EXPECT_LE(std::abs(inked.center().x() - icon.width() / 2), 2 * dpr);
        EXPECT_LE(std::abs(inked.center().y() - icon.height() / 2), 2 * dpr);
    }
    // A code point the font lacks draws nothing rather than a box.
    const QImage missing = AppIcons::pixmap(static_cast<Glyph>(0x0001), Qt::black, 24).toImage();
    EXPECT_EQ(missing.pixel(12, 12), qRgba(0, 0, 0, 0));
}

TEST(AppThemeTest, DisplayStyleDefaultsToWeight800WithoutLineHeight) {
    const TextStyle plain = AppTheme::display(AppTheme::ink, 17);
    EXPECT_EQ(plain.font.weight(), 800);
    EXPECT_FALSE(plain.height.has_value());
    EXPECT_EQ(plain.font.families(),
              QStringList({QStringLiteral("Hanken Grotesk"), QStringLiteral("Figtree")}));
    EXPECT_EQ(plain.font.pixelSize(), 17);
    // The tolerance absorbs rounding to 1/64 px: -0.2 × 64 = -12.8, stored as -13, read back as
    // about -0.203.
    EXPECT_NEAR(plain.font.letterSpacing(), -0.2, 0.02); // stored in 1/64 px
    EXPECT_EQ(plain.color, AppTheme::ink);

    // Designated initializers set only height and weight; every other option keeps its default.
    const TextStyle figure = AppTheme::display(Qt::white, 25, {.height = 1.1, .weight = 700});
    EXPECT_EQ(figure.font.weight(), 700);
    ASSERT_TRUE(figure.height.has_value());
    EXPECT_DOUBLE_EQ(*figure.height, 1.1);
}

TEST(AppThemeTest, RolesFollowTheBrightness) {
    struct Case {
        ThemeData theme;
        QRgb page, surface, text, muted, line, textButton;
    };
    // Expected ARGB values per role. The palette check ties Window to the page colour and
    // Highlight to brand in both themes.
    const Case cases[] = {
        {AppTheme::light(), 0xFFF3F6F9, 0xFFFFFFFF, 0xFF0B1B33, 0xFF50617D, 0xFFDCE4EC, 0xFF007056},
        {AppTheme::dark(), 0xFF06142A, 0xFF0E2240, 0xFFFFFFFF, 0xFFB8C5D9, 0xFF1E3B66, 0xFF00B88D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme.isDark() ? "dark" : "light");
        EXPECT_EQ(c.theme.pageBackground.rgba(), c.page);
        EXPECT_EQ(c.theme.surface.rgba(), c.surface);
        EXPECT_EQ(c.theme.onSurface.rgba(), c.text);
        EXPECT_EQ(c.theme.muted.rgba(), c.muted);
        EXPECT_EQ(c.theme.line.rgba(), c.line);
        EXPECT_EQ(c.theme.textButton.rgba(), c.textButton);
        const QPalette p = c.theme.palette();
        EXPECT_EQ(p.color(QPalette::Window).rgba(), c.page);
        EXPECT_EQ(p.color(QPalette::Highlight), AppTheme::brand);
        // Filled buttons stay brand green in both themes.
        EXPECT_TRUE(
            c.theme.styleSheet().contains(QStringLiteral("QPushButton[kind=\"primary\"] { background: "
                                                         "rgba(0, 112, 86, 255)")));
    }
}

TEST(AppThemeTest, ThemeModeChoosesBrightness) {
    struct Case {
        int mode;
        bool systemDark;
        Brightness expected;
    };
    // Mode 0 follows the system preference, mode 1 gives Light even on a dark system, mode 2 gives
    // Dark even on a light one, and mode 7 expects Dark too.
    const Case cases[] = {
        {0, false, Brightness::Light}, {0, true, Brightness::Dark}, {1, true, Brightness::Light},
        {2, false, Brightness::Dark},  {7, true, Brightness::Dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(AppTheme::brightnessFor(c.mode, FixedSystemTheme(c.systemDark)), c.expected);
    }
}

TEST(AppThemeTest, ApplyingGivesWidgetsThePalette) {
    AppTheme::apply(AppTheme::dark());
    // isDark(nullptr) is expected to follow the most recently applied theme.
    EXPECT_TRUE(AppTheme::isDark(nullptr));

    AppTheme::apply(AppTheme::light());
    EXPECT_FALSE(AppTheme::isDark(nullptr));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::background);
}

// Screens name the light theme's colours; in the dark theme the cards, their texts and lines take the
// dark theme's roles, and every other colour (status colours, the brand fill, white on navy) stays.
TEST(AppThemeTest, TheLightThemesColoursStandForTheDarkThemesRoles) {
    const ThemeData dark = AppTheme::dark();
    struct Case {
        const char* name;
        QColor given;
        QColor text;
        QColor fill;
    };
    const Case cases[] = {
        {"ink", AppTheme::ink, Qt::white, AppTheme::ink},
        {"navy", AppTheme::navy, Qt::white, AppTheme::navy},
        {"muted", AppTheme::muted, AppTheme::onNavyMuted, AppTheme::muted},
        {"brand", AppTheme::brand, AppTheme::accent, AppTheme::brand},
        {"white", Qt::white, Qt::white, dark.surface},
        {"line", AppTheme::line, AppTheme::line, dark.line},
        {"background", AppTheme::background, AppTheme::background, dark.hover},
        {"soft", AppTheme::soft, AppTheme::soft, dark.soft},
        {"danger", AppTheme::danger, AppTheme::danger, AppTheme::danger},
        {"success tint", AppTheme::successTint, AppTheme::successTint, AppTheme::successTint},
    };
    for (const bool isDark : {false, true}) {
        // Under light, text and fill return their argument unchanged. Under dark, each maps to the
        // case's own colour: white text stays white, but a white fill becomes dark.surface.
        AppTheme::apply(isDark ? AppTheme::dark() : AppTheme::light());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (isDark ? " in dark" : " in light"));
            EXPECT_EQ(AppTheme::text(c.given).rgba(), (isDark ? c.text : c.given).rgba());
            EXPECT_EQ(AppTheme::fill(c.given).rgba(), (isDark ? c.fill : c.given).rgba());
        }
        EXPECT_EQ(AppTheme::selection(), isDark ? AppTheme::brand : AppTheme::navy);
    }
    // Leaves the light theme applied for whatever runs next in the process.
    AppTheme::apply(AppTheme::light());
}
