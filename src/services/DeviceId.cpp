/*
 * Returns the stored installation id, or makes one, stores it and syncs right away so every later
 * start reads the same id.
 */
#include "services/DeviceId.h"

#include <QSettings>
#include <QUuid>

QString DeviceId::get(QSettings& prefs) {
    const QString key = QStringLiteral("device_id");
    const QString stored = prefs.value(key).toString();
    if (!stored.isEmpty())
        return stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    prefs.setValue(key, made);
    prefs.sync();
    return made;
}
