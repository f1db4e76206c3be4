/*
 * Holds the user's settings in memory, loads them from a QSettings store and writes every change
 * back. `init` must come first: it keeps the store pointer that `store` needs, and takes each
 * stored value only when it reads back as valid. Each setter updates its field, then calls
 * `store`, which writes, syncs and checks the store's status before emitting `changed`.
 */
#include "services/SettingsService.h"

#include "services/PrefsValue.h"

#include <QSettings>

namespace {

// These are the key names in the preferences store; renaming one loses the value already saved
// under it.
const QString kThemeMode = QStringLiteral("theme_mode");
const QString kWarningDays = QStringLiteral("expiry_warning_days");
const QString kReminderHour = QStringLiteral("reminder_hour");
const QString kReminderMinute = QStringLiteral("reminder_minute");
const QString kNotifExpiry = QStringLiteral("notif_expiry_enabled");
const QString kNotifLowStock = QStringLiteral("notif_low_stock_enabled");
const QString kOnboarded = QStringLiteral("onboarded");
const QString kCurrencySymbol = QStringLiteral("currency_symbol");

} // namespace

SettingsService::SettingsService(QObject* parent)
    : QObject(parent)
    , m_currencySymbol(QStringLiteral("\u20B9")) {}

void SettingsService::init(QSettings& prefs) {
    m_prefs = &prefs;
    // A stored theme outside 0 to 2, or one that is not a number, is ignored, and System stays.
    if (const auto mode = PrefsValue::readInt(prefs, kThemeMode); mode && *mode >= 0 && *mode <= 2)
        m_themeMode = static_cast<ThemeMode>(*mode);
    // Any integer read back is taken as the warning days, with no range check.
    if (const auto days = PrefsValue::readInt(prefs, kWarningDays))
        m_warningDays = *days;
    // The two halves of the reminder time are taken together, so a damaged half cannot make an
    // impossible time.
    const auto hour = PrefsValue::readInt(prefs, kReminderHour).value_or(m_reminderHour);
    const auto minute = PrefsValue::readInt(prefs, kReminderMinute).value_or(m_reminderMinute);
    // Example: a stored hour 25 with minute 30 is not a valid time, so both halves stay at the
    // 9:00 default.
    if (QTime::isValid(hour, minute, 0)) {
        m_reminderHour = hour;
        m_reminderMinute = minute;
    }
    if (const auto on = PrefsValue::readBool(prefs, kNotifExpiry))
        m_notifExpiry = *on;
    if (const auto on = PrefsValue::readBool(prefs, kNotifLowStock))
        m_notifLowStock = *on;
    if (const auto on = PrefsValue::readBool(prefs, kOnboarded))
        m_onboarded = *on;
    // The currency symbol is read only when its key exists; otherwise the rupee default stays.
    if (prefs.contains(kCurrencySymbol))
        m_currencySymbol = PrefsValue::readText(prefs, kCurrencySymbol);
}

bool SettingsService::store(std::initializer_list<std::pair<QString, QVariant>> values) {
    // Without init there is no store: nothing is written and the answer is false. The setters have
    // already changed their field by then, so that value lives only in memory.
    if (!m_prefs)
        return false;
    for (const auto& [key, value] : values)
        m_prefs->setValue(key, value);
    // The values are flushed at once, so the status reflects this write. `changed` is emitted only
    // when the status shows no error.
    m_prefs->sync();
    if (m_prefs->status() != QSettings::NoError)
        return false;
    Q_EMIT changed();
    return true;
}

bool SettingsService::setThemeMode(ThemeMode mode) {
    m_themeMode = mode;
    // The theme is written as its number, the form init reads back.
    return store({{kThemeMode, static_cast<int>(mode)}});
}

bool SettingsService::setWarningDays(int days) {
    m_warningDays = days;
    return store({{kWarningDays, days}});
}

bool SettingsService::setReminderTime(QTime time) {
    // An invalid time changes nothing and writes nothing.
    if (!time.isValid())
        return false;
    m_reminderHour = time.hour();
    m_reminderMinute = time.minute();
    // Both halves go in one store call, so they are synced together and `changed` is emitted once.
    return store({{kReminderHour, m_reminderHour}, {kReminderMinute, m_reminderMinute}});
}

bool SettingsService::setNotifExpiry(bool on) {
    m_notifExpiry = on;
    return store({{kNotifExpiry, on}});
}

bool SettingsService::setNotifLowStock(bool on) {
    m_notifLowStock = on;
    return store({{kNotifLowStock, on}});
}

bool SettingsService::setOnboarded() {
    m_onboarded = true;
    return store({{kOnboarded, true}});
}
