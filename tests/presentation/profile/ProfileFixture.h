#pragma once

#include "support/PlatformFakes.h"

#include "data/db/DatabaseHelper.h"
#include "presentation/AppServices.h"
#include "presentation/platform/PlatformSeams.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/ApiClient.h"
#include "services/AuthService.h"
#include "services/AvatarFetcher.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"

#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class NotificationService;
class ProfileScreen;

// A window with a navigator, the app's services over a fake server, a temporary preferences file and
// database, and the profile screen with recording platform seams.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in with token "t-1" and this profile copy (none leaves the key out).
    void signIn(const std::optional<QString>& name, const std::optional<QString>& email,
                const std::optional<QString>& avatarUrl = std::nullopt);
    // A profile screen over the fixture's services, not shown yet.
    [[nodiscard]] ProfileScreen* makeScreen() const;
    // Shows a profile screen as the window's first page at this size.
    ProfileScreen* showScreen(int width, int height = 900);
    void resize(int width, int height = 900);

    [[nodiscard]] PlatformSeams seams() const;
    [[nodiscard]] QString barText() const;
    // Waits until the message bar shows `text` (true) or two seconds pass.
    bool waitForBar(const QString& text) const;
    [[nodiscard]] QWidget* topPage() const;
    template <class T> T* onTop(const QString& name) const {
        QWidget* page = topPage();
        if (!page)
            return nullptr;
        if (page->objectName() == name)
            return qobject_cast<T*>(page);
        return page->findChild<T*>(name);
    }
    // A left click in the middle of `widget`.
    static void click(QWidget* widget);
    void clickRow(const QString& id);
    [[nodiscard]] QString writeFile(const QString& name, const QByteArray& bytes) const;

    testsupport::TempDatabase m_db{QStringLiteral("db/tovrin.db")};
    FakeServer m_server;
    std::unique_ptr<QSettings> m_prefs;
    std::shared_ptr<InMemoryTokenStore::State> m_tokens = std::make_shared<InMemoryTokenStore::State>();
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<MedicineProvider> m_stock;
    AppServices m_services;
    std::unique_ptr<ScreenRegistry> m_registry;
    // Handed to the screens made from now on.
    const NotificationService* m_notifications = nullptr;
    ApiClientOptions m_api;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<AvatarFetcher> m_avatars;

    std::shared_ptr<FakeFilePicker> m_files = std::make_shared<FakeFilePicker>();
    std::shared_ptr<FakeImagePicker> m_images = std::make_shared<FakeImagePicker>();
    std::shared_ptr<FakeLinkOpener> m_links = std::make_shared<FakeLinkOpener>();
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();

    // Declared last so the pages go before the services they hold.
    std::unique_ptr<QWidget> m_window;
    Navigator* m_nav = nullptr;
    QPointer<ProfileScreen> m_screen;
};
