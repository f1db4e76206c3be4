/*
 * Builds the application's light and dark colour sets and its fonts, registers the bundled font
 * faces once each, and installs a theme on the whole application: style, palette, default font and
 * style sheet. The colour helpers turn colours chosen for the light theme into dark-theme ones,
 * judging darkness from the application palette's window colour, so they follow whatever apply()
 * installed last. mix() and over() blend colours channel by channel.
 */
#include "theme/AppTheme.h"

#include "theme/AssetPicture.h"
#include "theme/FocusRing.h"
#include "theme/KitStyle.h"
#include "theme/SystemTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QWidget>

#include <initializer_list>

namespace {

// The size is rounded to whole pixels and kept at least 1, so 13.6 gives 14 and 0.4 gives 1.
QFont makeFont(const QStringList& families, qreal size, int weight) {
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

} // namespace

ThemeData AppTheme::light() {
    return build(Brightness::Light);
}

ThemeData AppTheme::dark() {
    return build(Brightness::Dark);
}

// Fields not set in either branch keep ThemeData's own defaults.
ThemeData AppTheme::build(Brightness brightness) {
    ThemeData t;
    t.brightness = brightness;
    if (brightness == Brightness::Light) {
        t.pageBackground = QColor::fromRgba(0xFFF3F6F9);
        t.surface = Qt::white;
        t.onSurface = QColor::fromRgba(0xFF0B1B33);
        t.muted = QColor::fromRgba(0xFF50617D);
        t.line = QColor::fromRgba(0xFFDCE4EC);
        t.hover = QColor::fromRgba(0xFFF3F6F9);
        t.soft = QColor::fromRgba(0xFFEDF1F5);
        t.tableHead = QColor::fromRgba(0xFFF6F8F8);
        t.textButton = QColor::fromRgba(0xFF007056);
        t.darkStatusBarIcons = true;
    } else {
        t.pageBackground = QColor::fromRgba(0xFF06142A);
        t.surface = QColor::fromRgba(0xFF0E2240);
        t.onSurface = Qt::white;
        t.muted = QColor::fromRgba(0xFFB8C5D9);
        t.line = QColor::fromRgba(0xFF1E3B66);
        // The dark hover and soft fills are derived from the surface, so they follow it if the
        // surface colour changes.
        t.hover = t.surface.lighter(125);
        t.soft = t.surface.lighter(140);
        t.tableHead = QColor::fromRgba(0xFF0A1B35);
        t.textButton = QColor::fromRgba(0xFF00B88D);
        t.darkStatusBarIcons = false;
    }
    return t;
}

TextStyle AppTheme::display(const QColor& color, qreal size, DisplayOptions options) {
    TextStyle s;
    // The body family follows the display family as a fallback for when the display face is not
    // available.
    s.font = makeFont({displayFamily, bodyFamily}, size, options.weight);
    s.font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    s.color = color;
    s.height = options.height;
    return s;
}

TextStyle AppTheme::body(const QColor& color, qreal size, int weight) {
    return TextStyle{bodyFont(size, weight), color, std::nullopt};
}

QFont AppTheme::bodyFont(qreal size, int weight) {
    return makeFont({bodyFamily}, size, weight);
}

namespace {

// Registers each face once; false when one of them could not be loaded (now or before).
bool registerFaces(std::initializer_list<const char*> files) {
    // Static across calls: a file already tried is never read again, even when it failed, and a
    // failure keeps every later call returning false.
    static QSet<QByteArray> registered;
    static bool allLoaded = true;
    for (const char* file : files) {
        if (registered.contains(file))
            continue;
        // Recorded before loading, so a face that fails to load is not retried.
        registered.insert(file);
        // The font database keeps the bytes it is given: a file read would only copy them first.
        const QByteArray data = ResourceBytes::of(QStringLiteral(":/assets/fonts/") + QLatin1String(file));
        if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0)
            allLoaded = false;
    }
    return allLoaded;
}

} // namespace

// Registering again is cheap: registerFaces skips files it has already seen, which lets apply()
// call this each time.
bool AppTheme::loadStartFonts() {
    return registerFaces({"Figtree_400Regular.ttf", "Figtree_500Medium.ttf", "Figtree_600SemiBold.ttf",
                          "Figtree_700Bold.ttf", "Figtree_800ExtraBold.ttf",
                          "HankenGrotesk_800ExtraBold.ttf"});
}

bool AppTheme::loadFonts() {
    const bool start = loadStartFonts();
    // registerFaces runs before `&& start` is evaluated, so these faces are registered even when a
    // start face failed.
    return registerFaces({"HankenGrotesk_600SemiBold.ttf", "HankenGrotesk_700Bold.ttf"}) && start;
}

void AppTheme::apply(const ThemeData& theme) {
    // Ensures the faces named by the theme exist before the palette and font are set.
    loadStartFonts();
    FocusRing::install();
    // Once: with the style sheet set, QApplication::style() answers the sheet's style, not this one.
    static QPointer<KitStyle> kitStyle;
    // A QPointer, so a KitStyle deleted elsewhere is made and set again on the next call.
    if (!kitStyle) {
        kitStyle = new KitStyle;
        QApplication::setStyle(kitStyle);
    }
    QApplication::setPalette(theme.palette());
    QApplication::setFont(bodyFont(14, 500));
    const QString sheet = theme.styleSheet();
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(sheet);
    // On the first sheet, or when the sheet did not change, no palette was undone, so no widget
    // needs telling again.
    if (previous.isEmpty() || previous == sheet)
        return;
    // A new sheet gives every widget back the palette it had when the previous sheet was applied,
    // undoing the colours pages gave their texts for the new theme on the palette change: they are
    // told once more, now that the sheet is in place. (A page may delete widgets as it restyles.)
    const QWidgetList all = QApplication::allWidgets();
    // Guarded pointers, because a widget handling the event may delete others still in the list;
    // those are skipped.
    QList<QPointer<QWidget>> widgets(all.cbegin(), all.cend());
    for (const QPointer<QWidget>& widget : widgets) {
        if (!widget)
            continue;
        QEvent changed(QEvent::PaletteChange);
        QCoreApplication::sendEvent(widget, &changed);
    }
}

// Mode 1 forces light, 2 forces dark, and any other value follows the system, so an unknown stored
// mode falls back to the system choice.
Brightness AppTheme::brightnessFor(int themeMode, const SystemTheme& system) {
    switch (themeMode) {
    case 1:
        return Brightness::Light;
    case 2:
        return Brightness::Dark;
    default:
        return system.prefersDark() ? Brightness::Dark : Brightness::Light;
    }
}

bool AppTheme::isDark(const QWidget* widget) {
    const QPalette p = widget ? widget->palette() : QApplication::palette();
    // A window colour with lightness below 128 counts as dark, e.g. the dark page background; when
    // no widget is given the application palette decides.
    return p.color(QPalette::Window).lightness() < 128;
}

ThemeData AppTheme::current() {
    return build(isDark(nullptr) ? Brightness::Dark : Brightness::Light);
}

// Only exact RGBA matches are mapped, so a known colour with a different alpha is returned
// unchanged even in the dark theme.
QColor AppTheme::text(const QColor& lightColour) {
    if (!isDark(nullptr))
        return lightColour;
    const QRgb rgba = lightColour.rgba();
    if (rgba == ink.rgba() || rgba == navy.rgba())
        return Qt::white;
    if (rgba == muted.rgba())
        return onNavyMuted;
    if (rgba == brand.rgba())
        return accent;
    return lightColour;
}

QColor AppTheme::fill(const QColor& lightColour) {
    if (!isDark(nullptr))
        return lightColour;
    // Asked on every paint of a card or a row: the dark theme's colours are made once.
    static const ThemeData theme = build(Brightness::Dark);
    const QRgb rgba = lightColour.rgba();
    if (rgba == QColor(Qt::white).rgba())
        return theme.surface;
    if (rgba == line.rgba())
        return theme.line;
    if (rgba == background.rgba())
        return theme.hover;
    if (rgba == soft.rgba())
        return theme.soft;
    if (rgba == brandTint.rgba())
        return QColor::fromRgba(0xFF0C3D4E);
    return lightColour;
}

QColor AppTheme::selection() {
    return isDark(nullptr) ? brand : navy;
}

QColor AppTheme::chartMark() {
    return isDark(nullptr) ? accent : navy;
}

// Linear per channel including alpha: t = 0 gives `from`, t = 1 gives `to`, and black to white at
// t = 0.5 gives mid grey.
QColor AppTheme::mix(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

QColor AppTheme::over(const QColor& top, const QColor& bottom) {
    QColor opaque = top;
    opaque.setAlphaF(1.0f);
    // The top colour is made opaque and then weighted by its own alpha, so a top at alpha 0.25
    // gives 25% top and 75% bottom; over an opaque bottom the result stays opaque.
    return mix(bottom, opaque, top.alphaF());
}
