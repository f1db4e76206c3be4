/*
 * Tests SettingsService against an INI file held in a temporary folder. init reads the
 * preferences. Missing or unusable values fall back to defaults: system theme, 30 warning days,
 * 9:00 reminder, both notifications on, not onboarded and the rupee sign. Each setter writes
 * through, emits changed and returns whether the write succeeded. A failed write still updates the
 * in-memory value, but without the signal.
 */
#include "services/SettingsService.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<QSettings> openPrefs() {
        // Each call opens a new QSettings on the same file, so a second call sees what a restarted
        // app would.
        return std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsServiceTest, EmptyPreferencesGiveTheDefaults) {
    auto prefs = openPrefs();
    SettingsService settings;
    settings.init(*prefs);
    EXPECT_EQ(settings.themeMode(), ThemeMode::System);
    EXPECT_EQ(settings.warningDays(), 30);
    EXPECT_EQ(settings.reminderTime(), QTime(9, 0));
    EXPECT_TRUE(settings.notifExpiry());
    EXPECT_TRUE(settings.notifLowStock());
    EXPECT_FALSE(settings.onboarded());
    EXPECT_EQ(settings.currencySymbol(), QStringLiteral("\u20B9"));
}

TEST_F(SettingsServiceTest, SettersStoreNotifyAndSurviveARestart) {
    {
        auto prefs = openPrefs();
        SettingsService settings;
        settings.init(*prefs);
        QSignalSpy changed(&settings, &SettingsService::changed);
        EXPECT_TRUE(settings.setThemeMode(ThemeMode::Dark));
        EXPECT_TRUE(settings.setWarningDays(45));
        EXPECT_TRUE(settings.setReminderTime(QTime(18, 45)));
        EXPECT_TRUE(settings.setNotifExpiry(false));
        EXPECT_TRUE(settings.setNotifLowStock(false));
        EXPECT_TRUE(settings.setOnboarded());
        // One changed signal per setter, six in all.
        EXPECT_EQ(changed.count(), 6);
        // Dark is stored as 2. The reminder time is kept as separate hour and minute keys.
        EXPECT_EQ(prefs->value("theme_mode").toInt(), 2);
        EXPECT_EQ(prefs->value("reminder_hour").toInt(), 18);
        EXPECT_EQ(prefs->value("reminder_minute").toInt(), 45);
    }
    auto prefs = openPrefs();
    SettingsService again;
    again.init(*prefs);
    EXPECT_EQ(again.themeMode(), ThemeMode::Dark);
    EXPECT_EQ(again.warningDays(), 45);
    EXPECT_EQ(again.reminderTime(), QTime(18, 45));
    EXPECT_FALSE(again.notifExpiry());
    EXPECT_FALSE(again.notifLowStock());
    EXPECT_TRUE(again.onboarded());
}

TEST_F(SettingsServiceTest, DamagedValuesKeepTheirDefaults) {
    auto prefs = openPrefs();
    prefs->setValue("theme_mode", 7);
    prefs->setValue("expiry_warning_days", "soon");
    // An hour of 25 invalidates the whole time, so the minute of 30 is dropped as well and 9:00
    // remains.
    prefs->setValue("reminder_hour", 25);
    prefs->setValue("reminder_minute", 30);
    prefs->setValue("notif_expiry_enabled", "maybe");
    prefs->setValue("currency_symbol", "Rs");
    prefs->sync();
    SettingsService settings;
    settings.init(*prefs);
    EXPECT_EQ(settings.themeMode(), ThemeMode::System);
    EXPECT_EQ(settings.warningDays(), 30);
    EXPECT_EQ(settings.reminderTime(), QTime(9, 0));
    EXPECT_TRUE(settings.notifExpiry());
    // Any text is accepted as the currency symbol, so "Rs" replaces the default.
    EXPECT_EQ(settings.currencySymbol(), QStringLiteral("Rs"));
}

TEST_F(SettingsServiceTest, AFailedWriteKeepsTheFieldButDoesNotNotify) {
    // A preferences file whose folder is really a file cannot be written, even by root.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings prefs(m_dir.filePath(QStringLiteral("blocker/prefs.ini")), QSettings::IniFormat);
    SettingsService settings;
    settings.init(prefs);
    QSignalSpy changed(&settings, &SettingsService::changed);
    // The setter reports the failed write by returning false.
    EXPECT_FALSE(settings.setWarningDays(10));
    // The field takes the new value even though it could not be stored.
    EXPECT_EQ(settings.warningDays(), 10);
    EXPECT_EQ(changed.count(), 0);
}
