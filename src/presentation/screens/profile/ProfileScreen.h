#pragma once

#include "presentation/platform/PlatformSeams.h"
#include "presentation/screens/ScreenRegistry.h"
#include "theme/Glyph.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class ApiClient;
class AuthService;
class AvatarFetcher;
class Clock;
class MedicineProvider;
class NotificationService;
class ProfileHeader;
class QScrollArea;
class SecondaryButton;
class SettingsRow;
class SettingsSection;
class StockDataActions;
class SupportActions;
class PlainLabel;
class SettingsService;

// The "Profile" tab and page: the signed-in user's header with the photo, then cards of settings rows
// for the account, the shop's invoice details, the accounts screens (narrow windows only), appearance,
// alerts, stock files and support, the "Log out" button and the version footer.
//
// Below 900 pixels of its own width it is one scrolling column; from 900 the header is a rounded
// panel over two columns, without the "Accounts" section (the navigation rail has those screens). It
// follows the settings and the sign-in service, and every change it makes goes through them.
//
// The composition root makes it through the screen registry, handing it the long-lived services and the
// server's client (for the support number) and picture fetcher.
//
// Rows and sections carry object names ("row_theme", "section_accounts") for tests.
class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList kThemeLabels = {QStringLiteral("System default"), QStringLiteral("Light"),
                                                    QStringLiteral("Dark")};
    static inline const QList<int> kWarningDayChoices = {7, 15, 30, 60, 90};

    // `seams` are the app's platform services (PluginRegistry::seams()): file dialogs, picture
    // picker, link opener and share sheet, all set. With `notifications`, the notification switches
    // show off and disabled, with the reason, while notifications are unavailable on this computer.
    ProfileScreen(SettingsService& settings, AuthService& auth, MedicineProvider& stock,
                  ScreenRegistry& screens, const Clock& clock, const ApiClient& server,
                  const AvatarFetcher& avatars, PlatformSeams seams,
                  const NotificationService* notifications = nullptr, QWidget* parent = nullptr);
    ~ProfileScreen() override;

    [[nodiscard]] bool avatarBusy() const { return m_avatarBusy; }
    // The profile picture is on its way (the initials show meanwhile).
    [[nodiscard]] bool isPhotoLoading() const { return m_avatarArrived != m_avatarGeneration; }
    [[nodiscard]] bool isDesktopLayout() const { return m_desktop; }
    [[nodiscard]] ProfileHeader* header() const { return m_header; }
    [[nodiscard]] SettingsRow* row(const QString& id) const { return m_rows.value(id); }
    [[nodiscard]] StockDataActions* stockData() const { return m_stockData; }
    [[nodiscard]] SupportActions* support() const { return m_support; }

    // The operations behind the rows, for the rows and for tests.
    QCoro::Task<> changePhoto();
    QCoro::Task<> editProfile();
    QCoro::Task<> changePassword();
    QCoro::Task<> chooseTheme();
    QCoro::Task<> chooseWarningDays();
    QCoro::Task<> chooseReminderTime();
    QCoro::Task<> logOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SettingsRow* addRow(const QString& id, SettingsRow* row);
    SettingsRow* linkRow(const QString& id, Glyph glyph, const QString& title, ScreenId screen, int maxWidth);
    void buildSections();
    void applyLayout(bool desktop);
    void refresh();
    void refreshAvatar();
    QCoro::Task<> loadAvatar(QString url, int generation);
    void setAvatarBusy(bool busy);
    void store(bool written);
    void openScreen(ScreenId screen, int maxWidth);

    SettingsService& m_settings;
    AuthService& m_auth;
    QPointer<const NotificationService> m_notifications;
    ScreenRegistry& m_screens;
    const AvatarFetcher& m_avatarFetcher;
    PlatformSeams m_seams;
    bool m_avatarBusy = false;
    bool m_desktop = false;
    bool m_laidOut = false;
    std::optional<QString> m_avatarUrl;
    int m_avatarGeneration = 0;
    // The generation whose picture has arrived (or failed to).
    int m_avatarArrived = 0;

    QScrollArea* m_scroll;
    ProfileHeader* m_header;
    QMap<QString, SettingsRow*> m_rows;
    SettingsSection* m_account = nullptr;
    SettingsSection* m_billing = nullptr;
    SettingsSection* m_accounts = nullptr;
    SettingsSection* m_appearance = nullptr;
    SettingsSection* m_alerts = nullptr;
    SettingsSection* m_data = nullptr;
    SettingsSection* m_supportSection = nullptr;
    SecondaryButton* m_logout = nullptr;
    PlainLabel* m_footer = nullptr;
    StockDataActions* m_stockData = nullptr;
    SupportActions* m_support = nullptr;
};
