/*
 * Escapes the marks Qt reads into button text and window titles, so outside text shows as written.
 */
#include "presentation/widgets/LiteralText.h"

namespace LiteralText {

QString onButton(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString inWindowTitle(const QString& text) {
    // Qt shows "[*][*]" as one literal "[*]".
    QString shown = text;
    return shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

} // namespace LiteralText
