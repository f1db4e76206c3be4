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
// text style for headings and figures. Colours the kit takes from the palette by name (AppTheme::ink
// on white cards) are the same in both themes; only what the theme builder sets follows the brightness.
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
    // Text set straight on the page background: ink and muted would vanish on the dark page, so there
    // they become white and onNavyMuted. Text on the kit's white cards keeps its palette colour.
    [[nodiscard]] static QColor onPage(const QColor& lightColour, const QWidget* widget);
};
