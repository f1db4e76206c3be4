#pragma once

#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>

#include <initializer_list>
#include <utility>

class QSettings;

// The theme choice, stored as its number.
enum class ThemeMode { System = 0, Light = 1, Dark = 2 };

// The user's settings with their defaults, over the preferences store. A fresh service holds the
// defaults; init() loads what the store holds. Each setter changes its field, writes the store and
// flushes it, and emits `changed` only when the write succeeded; it answers whether it did.
class SettingsService : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultWarningDays = 30;
    static constexpr int kDefaultReminderHour = 9;
    static constexpr int kDefaultReminderMinute = 0;

    explicit SettingsService(QObject* parent = nullptr);

    // Keeps `prefs` for the setters; it must outlive the service. No notification.
    void init(QSettings& prefs);

    [[nodiscard]] ThemeMode themeMode() const { return m_themeMode; }
    [[nodiscard]] int warningDays() const { return m_warningDays; }
    [[nodiscard]] QTime reminderTime() const { return QTime(m_reminderHour, m_reminderMinute); }
    [[nodiscard]] bool notifExpiry() const { return m_notifExpiry; }
    [[nodiscard]] bool notifLowStock() const { return m_notifLowStock; }
    [[nodiscard]] bool onboarded() const { return m_onboarded; }
    [[nodiscard]] QString currencySymbol() const { return m_currencySymbol; }

    [[nodiscard]] bool setThemeMode(ThemeMode mode);
    [[nodiscard]] bool setWarningDays(int days);
    [[nodiscard]] bool setReminderTime(QTime time);
    [[nodiscard]] bool setNotifExpiry(bool on);
    [[nodiscard]] bool setNotifLowStock(bool on);
    [[nodiscard]] bool setOnboarded();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] bool store(std::initializer_list<std::pair<QString, QVariant>> values);

    QSettings* m_prefs = nullptr;
    ThemeMode m_themeMode = ThemeMode::System;
    int m_warningDays = kDefaultWarningDays;
    int m_reminderHour = kDefaultReminderHour;
    int m_reminderMinute = kDefaultReminderMinute;
    bool m_notifExpiry = true;
    bool m_notifLowStock = true;
    bool m_onboarded = false;
    QString m_currencySymbol;
};
