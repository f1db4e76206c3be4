#pragma once

#include "theme/TextStyle.h"
#include "theme/ThemeData.h"

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;
class SystemTheme;

// The named values of AppTheme::display: AppTheme::display(AppTheme::ink, 25, {.height = 1.1}).
struct DisplayOptions {
    std::optional<qreal> height = std::nullopt; // line height as a multiple of the size
    int weight = 800;
};

// The look of the app: the brand palette, the light and dark themes made from it, and the display
// text style for headings and figures. Screens name the light theme's colours (AppTheme::ink text on
// a white card); text() and fill() give what stands for them in the theme the app is drawn in, so the
// cards, their texts and their lines follow the brightness. PlainLabel and CardSurface do this
// themselves; code that paints calls text() and fill() as it paints.
//
// Start-up calls apply(AppTheme::light()) or apply(AppTheme::dark()), which registers the faces a first
// screen draws with, and loadFonts() once that screen is drawn.
class AppTheme {
public:
    static inline const QColor brand = QColor::fromRgba(0xFF007056);
    static inline const QColor navy = QColor::fromRgba(0xFF071D3B);
    static inline const QColor deepNavy = QColor::fromRgba(0xFF04132A);
    static inline const QColor ink = QColor::fromRgba(0xFF0B1B33);
    static inline const QColor muted = QColor::fromRgba(0xFF50617D);
    static inline const QColor line = QColor::fromRgba(0xFFDCE4EC);
    static inline const QColor background = QColor::fromRgba(0xFFF3F6F9);
    static inline const QColor soft = QColor::fromRgba(0xFFEDF1F5);
    static inline const QColor accent = QColor::fromRgba(0xFF00B88D);
    static inline const QColor onNavyMuted = QColor::fromRgba(0xFFB8C5D9);
    static inline const QColor danger = QColor::fromRgba(0xFFE5484D);
    static inline const QColor warning = QColor::fromRgba(0xFFEA8C1F);
    static inline const QColor success = QColor::fromRgba(0xFF12A47C);
    // The pale fills that the three status colours sit on.
    static inline const QColor dangerTint = QColor::fromRgba(0x1FE5484D);
    static inline const QColor warningTint = QColor::fromRgba(0x24EA8C1F);
    static inline const QColor successTint = QColor::fromRgba(0x1F12A47C);
    // The pale green of avatars and icon tiles in the light theme.
    static inline const QColor brandTint = QColor::fromRgba(0xFFDDF5EE);

    // How strongly a disabled control shows: its text, its icon, and the outline of a button a delegate
    // paints.
    static constexpr qreal disabledOpacity = 0.38;

    static inline const QString bodyFamily = QStringLiteral("Figtree");
    static inline const QString displayFamily = QStringLiteral("Hanken Grotesk");

    [[nodiscard]] static ThemeData light();
    [[nodiscard]] static ThemeData dark();
    [[nodiscard]] static ThemeData build(Brightness brightness);

    // Headings and figures: Hanken Grotesk (Figtree as fallback), letter spacing -0.2, weight 800
    // unless given. Sizes are logical pixels.
    [[nodiscard]] static TextStyle display(const QColor& color, qreal size, DisplayOptions options = {});
    // Body text in Figtree.
    [[nodiscard]] static TextStyle body(const QColor& color, qreal size, int weight = 400);
    [[nodiscard]] static QFont bodyFont(qreal size, int weight = 400);

    // Registers every bundled text face; returns false when one of them could not be loaded.
    static bool loadFonts();
    // Registers the faces the first screens (the introduction, sign-in, the shell's frame) draw with:
    // Figtree in every weight and the headings' Hanken Grotesk 800. The lighter Hanken Grotesk weights
    // (the stock tiles' titles) wait for loadFonts(), so the first frame is not kept waiting for them.
    static bool loadStartFonts();
    // Gives the application the theme's style, palette, font and style sheet; registers the start faces.
    static void apply(const ThemeData& theme);

    // The brightness for the stored theme mode (0 system, 1 light, 2 dark).
    [[nodiscard]] static Brightness brightnessFor(int themeMode, const SystemTheme& system);
    // Whether the widget is drawn in the dark theme (judged by its page background).
    [[nodiscard]] static bool isDark(const QWidget* widget);
    // The theme the application is drawn in now: the one apply() was last given, light before that.
    [[nodiscard]] static ThemeData current();
    // The colour of text, icons and marks given in the light theme's colour, in the current theme. In
    // the dark theme ink (and navy, the colour of marks on light surfaces) becomes the text-on-surface
    // white, muted onNavyMuted, and the brand green the accent (as text buttons do there, the brand
    // green being too dark on the dark surfaces); every other colour is the same in both themes.
    [[nodiscard]] static QColor text(const QColor& lightColour);
    // The colour of a fill or border given in the light theme's colour, in the current theme: white
    // (a card) becomes the surface, line the theme's line, background the hover fill, soft the soft
    // fill, brandTint a dark green tint; every other colour is the same in both themes.
    [[nodiscard]] static QColor fill(const QColor& lightColour);
    // The fill of a chosen chip, pill or segment (with white text on it): navy in the light theme, the
    // brand green in the dark one, where navy would not stand apart from the page.
    [[nodiscard]] static QColor selection();
    // The bars of a chart: navy in the light theme, the accent green in the dark one.
    [[nodiscard]] static QColor chartMark();
    // `from` moved towards `to` by `t` (0 gives `from`, 1 gives `to`), alpha too.
    [[nodiscard]] static QColor mix(const QColor& from, const QColor& to, qreal t);
    // A translucent colour laid over an opaque one: the opaque colour that shows.
    [[nodiscard]] static QColor over(const QColor& top, const QColor& bottom);
};
