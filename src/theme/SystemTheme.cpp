/*
 * Reads the system's dark preference from the Windows registry; on other platforms the answer is
 * light.
 */
#include "theme/SystemTheme.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

bool SystemTheme::prefersDark() const {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A missing value reads as 1, which means light.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    return false;
#endif
}
