#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// Lenient readers of preference values: a value of the wrong kind reads as missing, so the
// caller's default holds. INI files keep every value as text, hence the text forms.
namespace PrefsValue {

inline std::optional<int> readInt(const QSettings& prefs, const QString& key) {
    const QVariant v = prefs.value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (ok)
        return n;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toInt();
    return std::nullopt;
}

inline std::optional<bool> readBool(const QSettings& prefs, const QString& key) {
    const QVariant v = prefs.value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

inline QString readText(const QSettings& prefs, const QString& key) {
    return prefs.value(key).toString();
}

} // namespace PrefsValue
