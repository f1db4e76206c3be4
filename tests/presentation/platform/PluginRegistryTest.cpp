/*
 * Tests the plugin registry: the fixed order of the host's plugin names, which platform services
 * each registration puts in place, and which token store the registry hands out. The first test
 * registers names one by one and compares the services in place after each step as a single
 * string. The second test shows the token store changing once the secure storage plugin is
 * registered.
 */
#include "presentation/platform/PluginRegistry.h"

#include "presentation/platform/PluginNames.h"
#include "services/KeychainTokenStore.h"
#include "services/UnavailableTokenStore.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace {

// Which services are in place, as one word per service in seams() order.
QString present(const PlatformSeams& s) {
    QStringList words;
    if (s.files)
        words << QStringLiteral("files");
    if (s.images)
        words << QStringLiteral("images");
    if (s.printer)
        words << QStringLiteral("printer");
    if (s.share)
        words << QStringLiteral("share");
    if (s.links)
        words << QStringLiteral("links");
    // Joining with a space gives an empty string when no service is set, which the check on a
    // fresh registry relies on.
    return words.join(QLatin1Char(' '));
}

} // namespace

TEST(PluginRegistryTest, TheHostsOrderAndWhatEachRegistrationPutsInPlace) {
    EXPECT_EQ(PluginRegistry::names(),
              QStringList({QStringLiteral("FileSelectorPlugin"), QStringLiteral("SecureStoragePlugin"),
                           QStringLiteral("PrintingPlugin"), QStringLiteral("SharePlugin"),
                           QStringLiteral("UrlLauncherPlugin")}));

    PluginRegistry registry;
    // A registry that has registered nothing has every service empty.
    EXPECT_EQ(present(registry.seams()), QString());
    struct Step {
        const char* name;
        bool accepted;
        const char* present;
    };
    // Each step gives a name, whether it is accepted, and the services in place afterwards. The
    // secure storage registration adds no service. A second registration of the same name is
    // refused, and so are unknown or empty names, without changing anything.
    const Step steps[] = {
        {kFileSelectorPluginName, true, "files images"},
        {kSecureStoragePluginName, true, "files images"},
        {kPrintingPluginName, true, "files images printer"},
        {kSharePluginName, true, "files images printer share"},
        {kUrlLauncherPluginName, true, "files images printer share links"},
        {kSharePluginName, false, "files images printer share links"},
        {"CameraPlugin", false, "files images printer share links"},
        {"", false, "files images printer share links"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(registry.registerPlugin(QString::fromUtf8(step.name)), step.accepted);
        EXPECT_EQ(present(registry.seams()), QString::fromUtf8(step.present));
    }
    // Refused names never enter the list, so the accepted ones end up in the host's order.
    EXPECT_EQ(registry.registered(), PluginRegistry::names());
}

TEST(PluginRegistryTest, WithoutTheSecureStoreTheTokenIsKeptNowhere) {
    PluginRegistry registry;
    registry.registerPlugin(QStringLiteral(kFileSelectorPluginName));
    // With only the file selector registered, the registry returns a store whose writes and reads
    // fail with its fixed error and whose reads return no token.
    std::unique_ptr<TokenStore> store = registry.makeTokenStore();
    ASSERT_NE(dynamic_cast<UnavailableTokenStore*>(store.get()), nullptr);
    EXPECT_EQ(testsupport::awaitTask(store->write(QStringLiteral("token-1"))), UnavailableTokenStore::kError);
    const TokenStore::ReadResult read = testsupport::awaitTask(store->read());
    EXPECT_EQ(read.token, std::nullopt);
    EXPECT_EQ(read.error, UnavailableTokenStore::kError);

    registry.registerPlugin(QStringLiteral(kSecureStoragePluginName));
    // Registering secure storage afterwards makes later calls return the keychain-backed store.
    EXPECT_NE(dynamic_cast<KeychainTokenStore*>(registry.makeTokenStore().get()), nullptr);
}
