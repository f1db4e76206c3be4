#include "theme/AppTheme.h"
#include "theme/SystemTheme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(AppTheme::loadFonts());
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Figtree", "Hanken Grotesk", "Material Icons"}) {
        SCOPED_TRACE(family);
        EXPECT_TRUE(families.contains(QLatin1String(family)));
    }
}

TEST(AppThemeTest, DisplayStyleDefaultsToWeight800WithoutLineHeight) {
    const TextStyle plain = AppTheme::display(AppTheme::ink, 17);
    EXPECT_EQ(plain.font.weight(), 800);
    EXPECT_FALSE(plain.height.has_value());
    EXPECT_EQ(plain.font.families(),
              QStringList({QStringLiteral("Hanken Grotesk"), QStringLiteral("Figtree")}));
    EXPECT_EQ(plain.font.pixelSize(), 17);
    EXPECT_NEAR(plain.font.letterSpacing(), -0.2, 0.02); // stored in 1/64 px
    EXPECT_EQ(plain.color, AppTheme::ink);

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
    const Case cases[] = {
        {0, false, Brightness::Light}, {0, true, Brightness::Dark}, {1, true, Brightness::Light},
        {2, false, Brightness::Dark},  {7, true, Brightness::Dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(AppTheme::brightnessFor(c.mode, FixedSystemTheme(c.systemDark)), c.expected);
    }
}

TEST(AppThemeTest, ApplyingGivesWidgetsThePaletteAndTheClickCursor) {
    AppTheme::apply(AppTheme::dark());
    EXPECT_TRUE(AppTheme::isDark(nullptr));
    QPushButton button(QStringLiteral("Save"));
    button.show();
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(AppTheme::onPage(AppTheme::ink, &button), QColor(Qt::white));
    EXPECT_EQ(AppTheme::onPage(AppTheme::muted, &button), AppTheme::onNavyMuted);

    AppTheme::apply(AppTheme::light());
    EXPECT_FALSE(AppTheme::isDark(nullptr));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppTheme::background);
    EXPECT_EQ(AppTheme::onPage(AppTheme::ink, nullptr), AppTheme::ink);
}
