/*
 * Tests the reader of the desktop colour-scheme setting against a fake settings portal published
 * on a private session bus. The fixture gives the portal and the reader separate named connections
 * to that bus, and startReader blocks until the reader reports its first answer. The tests cover
 * decoding values wrapped in zero to two D-Bus variants, the first reading on portals with and
 * without ReadOne, the absence of a portal or of any bus, live SettingChanged updates, and a
 * change that arrives while the first read is still unanswered.
 */
#include "services/DesktopColorScheme.h"

#include "support/FakeColorSchemePortal.h"
#include "support/PrivateSessionBus.h"
#include "support/Waiting.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using testsupport::FakeColorSchemePortal;
using Scheme = DesktopColorScheme::Scheme;

namespace {

class DesktopColorSchemeTest : public ::testing::Test {
protected:
    // Every test depends on the private dbus-daemon, so nothing else runs if it failed to start.
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start"; }

    // A reader on its own connection to the test's bus, started; waits for its first reading.
    DesktopColorScheme& startReader() {
        // The distinct connection names give portal and reader separate bus connections, and a
        // test later reopens the portal's connection by its name to send a raw signal.
        reader = std::make_unique<DesktopColorScheme>(bus.connect(QStringLiteral("reader")));
        reader->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader->hasAnswered(); }, testsupport::kEventWaitMs));
        return *reader;
    }

    // Assigning destroys any earlier fake portal, and publish() must succeed for the reader to
    // find it on the bus.
    FakeColorSchemePortal& publishPortal(unsigned scheme, FakeColorSchemePortal::Options options = {}) {
        portal =
            std::make_unique<FakeColorSchemePortal>(bus.connect(QStringLiteral("portal")), scheme, options);
        EXPECT_TRUE(portal->publish());
        return *portal;
    }

    testsupport::PrivateSessionBus bus;
    std::unique_ptr<FakeColorSchemePortal> portal;
    std::unique_ptr<DesktopColorScheme> reader;
};

TEST(DesktopColorSchemeValueTest, ReadsTheSchemeThroughNestedVariants) {
    // Wraps a value in depth layers of QDBusVariant, matching the case names where a ReadOne reply
    // carries one layer and a Read reply carries two.
    const auto nested = [](QVariant v, int depth) {
        for (int i = 0; i < depth; ++i)
            v = QVariant::fromValue(QDBusVariant(v));
        return v;
    };
    struct Case {
        const char* name;
        QVariant value;
        std::optional<Scheme> expected;
    };
    // A signed 1 is accepted like an unsigned one, and zero maps to NoPreference, while 3, a digit
    // inside a string and an empty QVariant are all rejected as nullopt.
    const Case cases[] = {
        {"a bare number", QVariant::fromValue(1u), Scheme::Dark},
        {"in one variant (ReadOne)", nested(QVariant::fromValue(2u), 1), Scheme::Light},
        {"in two variants (Read)", nested(QVariant::fromValue(1u), 2), Scheme::Dark},
        {"no preference", nested(QVariant::fromValue(0u), 2), Scheme::NoPreference},
        {"a signed number", nested(QVariant::fromValue(1), 1), Scheme::Dark},
        {"a value the portal does not define", nested(QVariant::fromValue(3u), 1), std::nullopt},
        {"a text", nested(QVariant(QStringLiteral("1")), 1), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopColorScheme::schemeOf(c.value), c.expected);
    }
}

TEST_F(DesktopColorSchemeTest, TheFirstReadingTakesThePortalsValueOnNewAndOldPortals) {
    struct Case {
        const char* name;
        unsigned scheme;
        FakeColorSchemePortal::Options options;
        Scheme expected;
        // The method names the fake portal received, in order; with hasReadOne off, the reader is
        // expected to try ReadOne and then fall back to Read.
        QList<QString> reads;
    };
    const Case cases[] = {
        {"dark", 1, {}, Scheme::Dark, {"ReadOne"}},
        {"light, from a portal without ReadOne",
         2,
         {.hasReadOne = false},
         Scheme::Light,
         {"ReadOne", "Read"}},
        {"dark, from a portal without ReadOne", 1, {.hasReadOne = false}, Scheme::Dark, {"ReadOne", "Read"}},
        {"no preference", 0, {}, Scheme::NoPreference, {"ReadOne"}},
        {"a portal without appearance settings", 1, {.knowsKey = false}, Scheme::NoPreference, {"ReadOne"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publishPortal(c.scheme, c.options);
        const DesktopColorScheme& scheme = startReader();
        EXPECT_EQ(scheme.scheme(), c.expected);
        EXPECT_EQ(scheme.prefersDark(), c.expected == Scheme::Dark);
        EXPECT_EQ(portal->reads(), c.reads);
        // Both ends are reset each round, so the next round starts fresh and reads() counts only
        // its own calls.
        reader.reset();
        portal.reset();
    }
}

TEST_F(DesktopColorSchemeTest, WithoutAPortalTheReadingEndsWithNoPreference) {
    // With no portal published, startReader still sees an answer and the scheme falls back to
    // NoPreference.
    const DesktopColorScheme& scheme = startReader();
    EXPECT_EQ(scheme.scheme(), Scheme::NoPreference);

    // No bus at all: the reading ends at once.
    DesktopColorScheme unconnected(QDBusConnection(QStringLiteral("no such connection")));
    QSignalSpy answered(&unconnected, &DesktopColorScheme::answered);
    // start() settles at once here: hasAnswered is already true and answered has fired exactly
    // once, without running the event loop.
    unconnected.start();
    EXPECT_TRUE(unconnected.hasAnswered());
    EXPECT_EQ(answered.count(), 1);
    EXPECT_FALSE(unconnected.prefersDark());
}

TEST_F(DesktopColorSchemeTest, FollowsThePortalsChangesWhileRunning) {
    FakeColorSchemePortal& fake = publishPortal(2);
    DesktopColorScheme& scheme = startReader();
    ASSERT_EQ(scheme.scheme(), Scheme::Light);
    // Created after the first reading, so the spy counts only later changes.
    QSignalSpy changed(&scheme, &DesktopColorScheme::changed);

    fake.setScheme(1);
    ASSERT_TRUE(changed.wait(testsupport::kEventWaitMs));
    EXPECT_TRUE(scheme.prefersDark());

    // Another setting of the same group, and the same value again, change nothing.
    QDBusConnection portalBus = QDBusConnection(QStringLiteral("portal"));
    // A raw SettingChanged for the same namespace but a different key, sent from the portal's own
    // connection, must be ignored.
    QDBusMessage other = QDBusMessage::createSignal(DesktopColorScheme::kPath, DesktopColorScheme::kInterface,
                                                    QStringLiteral("SettingChanged"));
    other << DesktopColorScheme::kNamespace << QStringLiteral("contrast")
          << QVariant::fromValue(QDBusVariant(QVariant::fromValue(2u)));
    portalBus.send(other);
    // Setting 1 again repeats the current value, so only the switch to 0 signals, making two
    // changes in total.
    fake.setScheme(1);
    fake.setScheme(0);
    ASSERT_TRUE(changed.wait(testsupport::kEventWaitMs));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(scheme.scheme(), Scheme::NoPreference);
}

TEST_F(DesktopColorSchemeTest, AChangeHeardBeforeTheFirstAnswerIsNotUndoneByIt) {
    // holdReads keeps read calls unanswered until answerHeldReads is called, which forces the
    // order change-then-answer.
    FakeColorSchemePortal& fake = publishPortal(2, {.holdReads = true});
    reader = std::make_unique<DesktopColorScheme>(bus.connect(QStringLiteral("reader")));
    reader->start();
    // Waits until the first read has reached the portal, so the change below surely comes after
    // the question was asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.reads().isEmpty(); }, testsupport::kEventWaitMs));
    QSignalSpy changed(reader.get(), &DesktopColorScheme::changed);
    fake.setScheme(1);
    ASSERT_TRUE(changed.wait(testsupport::kEventWaitMs));
    EXPECT_FALSE(reader->hasAnswered());

    // The answer asked for before the change says light.
    fake.answerHeldReads();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->hasAnswered(); }, testsupport::kEventWaitMs));
    // The late "light" answer must not overwrite the dark value already heard from the signal.
    EXPECT_TRUE(reader->prefersDark());
}

} // namespace
