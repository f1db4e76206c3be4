/*
 * Checks NotificationService against a FakeBackend that records each platform call as a line of
 * text, a fixed clock, manual timers and stock rows written into a temporary database. Each
 * refresh initialises the backend once, cancels the whole id range (2000–2059 for alert days, then
 * 1001 for the digest), and then schedules the digest at the next reminder time and one alert for
 * each plan day. The static helpers for the digest text, the next reminder in Asia/Kolkata and the
 * planned alerts are checked directly. Other tests cover backend failures, overlapping refresh
 * requests merging into one later pass, teardown while a pass still waits on the database, and
 * debounced refreshes after settings or stock change.
 */
#include "services/NotificationService.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "domain/AlertPlan.h"
#include "services/NotificationBackend.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/LogCapture.h"
#include "support/ManualTimers.h"
#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"
#include "support/Waiting.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The platform facility as the service sees it, recording every call; like the real one it refuses
// a time that is not in the future, and it can be told to refuse chosen ids or its set-up.
class FakeBackend final : public NotificationBackend {
public:
    // Keeps a reference to the clock so that schedule can refuse any time at or before now.
    explicit FakeBackend(const Clock& clock)
        : m_clock(clock) {}

    // Throwing before anything is recorded leaves `calls` empty after a failed set-up.
    void initialise(const AppInfo& app) override {
        if (failInit)
            throw NotificationError("no facility");
        calls << QStringLiteral("init %1 %2").arg(app.appName, app.appUserModelId);
        m_initialised = true;
    }
    bool requestPermissions() override { return true; }
    // Cancelling before initialise throws, so a pass that skipped set-up would show up as a
    // failure.
    void cancel(int id) override {
        if (!m_initialised)
            throw NotificationError("not initialised");
        calls << QStringLiteral("cancel %1").arg(id);
    }
    // Ids in `refuse` throw before the time check, so a refused id fails even when its time is
    // valid.
    void schedule(int id, const QString& title, const QString& body, const QDateTime& when) override {
        if (refuse.contains(id))
            throw NotificationError("refused");
        if (when <= m_clock.now())
            throw NotificationError("time in the past");
        // Records the id, the ISO time with its offset and the body; titles are gathered apart so
        // a test can check that only one title was ever used.
        calls << QStringLiteral("schedule %1 %2 %3").arg(id).arg(when.toString(Qt::ISODate), body);
        titles.insert(title);
    }

    // Keeps only the schedule lines, dropping the init and cancel lines.
    QStringList schedules() const { return calls.filter(QStringLiteral("schedule ")); }

    bool failInit = false;
    QSet<int> refuse;
    QStringList calls;
    QSet<QString> titles;

private:
    // A reference: the clock must outlive the backend, which is why the fixture declares m_clock
    // before m_backend.
    const Clock& m_clock;
    bool m_initialised = false;
};

QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Every batch gets the same stamp and "Tablets", so only quantity, threshold and expiry differ
// between rows.
Medicine batch(const QString& id, const QString& name, int quantity, QDateTime expiry, int threshold) {
    return testsupport::MedicineBuilder(id)
        .name(name)
        .quantity(quantity)
        .unit(QStringLiteral("Tablets"))
        .threshold(threshold)
        .expiry(expiry)
        .stamped(midnight(2024, 1, 1));
}

// Today 2024-03-05: Amoxil expired with 5 units (threshold 2), Crocin expiring on 03-20 with 4 of
// 10, Dolo expiring 04-20 with 20 (its window opens 03-21, it expires on 04-21), Zinc expired but empty
// (threshold 0).
QList<Medicine> mixedStock() {
    // With a 30-day window this gives 1 expired (Amoxil), 1 expiring (Crocin) and 2 low (Crocin 4
    // < 10, and the empty Zinc); Dolo's 04-20 expiry is outside the window.
    return {batch("a1", "Amoxil", 5, midnight(2024, 3, 1), 2),
            batch("c1", "Crocin", 4, midnight(2024, 3, 20), 10),
            batch("d1", "Dolo", 20, midnight(2024, 4, 20), 10),
            batch("z1", "Zinc", 0, midnight(2024, 2, 1), 0)};
}

// The 61 cancels one pass makes, in order: the 60 alert ids 2000–2059, then the digest id 1001.
QStringList cancelsOfAPass() {
    QStringList calls;
    for (int id = 2000; id < 2060; ++id)
        calls << QStringLiteral("cancel %1").arg(id);
    calls << QStringLiteral("cancel 1001");
    return calls;
}

class NotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built after every member it uses, and released in TearDown before the database, backend
        // and clock go away.
        m_service =
            std::make_unique<NotificationService>(m_backend, m_db.helper(), m_clock, m_timers.factory());
    }
    void TearDown() override { m_service.reset(); }

    // All rows go in through one awaited database run, so the stock is present before any refresh
    // starts.
    void store(const QList<Medicine>& rows) {
        testsupport::awaitTask(m_db.helper().run([&](SqliteConnection& conn) {
            for (const Medicine& m : rows)
                MedicineRepository::insert(conn, m, m_clock);
        }));
    }
    // Empty braces give NotificationSettings' default values.
    void refresh(NotificationSettings settings = {}) {
        testsupport::awaitTask(m_service->refreshAll(settings));
    }

    testsupport::ManualTimers m_timers;
    testsupport::TempDatabase m_db{QStringLiteral("stock.db")};
    // Noon on 2024-03-05, so a 09:00 reminder has already passed today and the digest lands on
    // 03-06.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
    FakeBackend m_backend{m_clock};
    std::unique_ptr<NotificationService> m_service;
};

TEST_F(NotificationServiceTest, ARefreshCancelsEveryIdThenSchedulesTheDigestAndTheAlertDays) {
    store(mixedStock());
    refresh(
        {.reminderHour = 9, .reminderMinute = 0, .expiryOn = true, .lowStockOn = true, .warningDays = 30});

    // The alert days come from Dolo's window opening on 03-21 and its expiry on 04-21; both are
    // scheduled at 09:00 +05:30, the offset of the service's zone.
    const QString alert =
        AlertDay{.day = midnight(2024, 3, 21), .expiringCount = 1, .expiredCount = 1}.message();
    // Set-up comes first, with the application name and user model id.
    QStringList expected{"init Quillora Quillora.MedicineStock"};
    expected << cancelsOfAPass();
    expected
        << "schedule 1001 2024-03-06T09:00:00+05:30 You have 1 expired, 1 expiring soon, 2 low on stock. "
           "Tap to review.";
    expected << "schedule 2000 2024-03-21T09:00:00+05:30 " + alert;
    expected << "schedule 2001 2024-04-21T09:00:00+05:30 " +
                    AlertDay{.day = midnight(2024, 4, 21), .expiringCount = 0, .expiredCount = 1}.message();
    EXPECT_EQ(m_backend.calls, expected) << m_backend.schedules().join("\n").toStdString();
    EXPECT_EQ(m_backend.titles, QSet<QString>{"Medicine Stock Alert"});
    EXPECT_TRUE(m_service->initialised());

    // A second pass initialises nothing again and replaces the same ids.
    m_backend.calls.clear();
    // The same settings again: no init line this time, and the first 61 calls are the same
    // cancels.
    refresh(
        {.reminderHour = 9, .reminderMinute = 0, .expiryOn = true, .lowStockOn = true, .warningDays = 30});
    EXPECT_EQ(m_backend.calls.mid(0, 61), cancelsOfAPass());
    EXPECT_EQ(m_backend.schedules().size(), 3);
}

// `mid(1)` skips the init line; with both switches off the pass cancels everything and schedules
// nothing.
TEST_F(NotificationServiceTest, SwitchesOffScheduleNothingAfterCancellingEverything) {
    store(mixedStock());
    refresh({.expiryOn = false, .lowStockOn = false});
    EXPECT_EQ(m_backend.calls.mid(1), cancelsOfAPass());
}

// digestText returns an empty optional when there is nothing to report; `value_or("")` turns that
// into the empty expected text.
TEST_F(NotificationServiceTest, DigestTextFollowsTheSwitches) {
    const QDate today(2024, 3, 5);
    const struct {
        bool expiryOn;
        bool lowStockOn;
        QList<Medicine> rows;
        const char* expected; // "" for no digest
    } cases[] = {
        {true, true, mixedStock(), "You have 1 expired, 1 expiring soon, 2 low on stock. Tap to review."},
        {false, true, mixedStock(), "You have 2 low on stock. Tap to review."},
        {true, false, mixedStock(), "You have 1 expired, 1 expiring soon. Tap to review."},
        {false, false, mixedStock(), ""},
        // An empty expired batch is not counted as expired (but its product is low).
        {true, false, {batch("z1", "Zinc", 0, midnight(2024, 2, 1), 0)}, ""},
        {true, true, {batch("ok", "Fine", 50, midnight(2026, 1, 1), 10)}, ""},
        {true, true, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(NotificationService::digestText(c.rows, c.expiryOn, c.lowStockOn, 30, today).value_or(""),
                  QString::fromUtf8(c.expected));
    }
}

// Reminders are worked out in the service's zone whatever zone `now` is in.
TEST_F(NotificationServiceTest, NextReminderIsTheComingReminderTimeInKolkata) {
    const QTimeZone ist = NotificationService::zone();
    ASSERT_EQ(ist.id(), "Asia/Kolkata");
    const struct {
        QDateTime now;
        int hour;
        int minute;
        QDateTime expected;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(8, 59), ist), 9, 0,
         QDateTime(QDate(2024, 3, 5), QTime(9, 0), ist)},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 0), ist), 9, 0,
         QDateTime(QDate(2024, 3, 6), QTime(9, 0), ist)},
        {QDateTime(QDate(2024, 3, 5), QTime(23, 30), ist), 0, 15,
         QDateTime(QDate(2024, 3, 6), QTime(0, 15), ist)},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59), ist), 9, 0,
         QDateTime(QDate(2025, 1, 1), QTime(9, 0), ist)},
        {QDateTime(QDate(2024, 3, 6), QTime(0, 10), ist), 0, 15,
         QDateTime(QDate(2024, 3, 6), QTime(0, 15), ist)},
        // 20:00 UTC is already 01:30 on the next day in Kolkata.
        {QDateTime(QDate(2024, 3, 5), QTime(20, 0), QTimeZone::utc()), 9, 0,
         QDateTime(QDate(2024, 3, 6), QTime(9, 0), ist)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        const QDateTime next = NotificationService::nextReminder(c.now, c.hour, c.minute, ist);
        EXPECT_EQ(next, c.expected);
        // The result carries the Kolkata zone even when `now` was given in UTC.
        EXPECT_EQ(next.timeZone(), ist);
    }
}

// 75 consecutive days from 03-06 are cut to 60 alerts with ids 2000–2059. The last one is day 60:
// 2024-03-05 plus 60 days is 2024-05-04, at the 07:45 reminder time.
TEST_F(NotificationServiceTest, OnlyTheFirstSixtyPlanDaysAreScheduled) {
    QList<AlertDay> plan;
    for (int i = 1; i <= 75; ++i)
        plan.append(AlertDay{.day = midnight(2024, 3, 5).addDays(i), .expiringCount = i, .expiredCount = 0});
    const QList<NotificationService::PlannedAlert> alerts =
        NotificationService::plannedAlerts(plan, 7, 45, NotificationService::zone());
    ASSERT_EQ(alerts.size(), 60);
    EXPECT_EQ(alerts.first().id, 2000);
    EXPECT_EQ(alerts.first().body, plan.first().message());
    EXPECT_EQ(alerts.last().id, 2059);
    EXPECT_EQ(alerts.last().when, QDateTime(QDate(2024, 5, 4), QTime(7, 45), NotificationService::zone()));
}

// The digest id is refused; the failure is logged with the backend's message and both alert days
// are still scheduled.
TEST_F(NotificationServiceTest, ARefusedNotificationIsLoggedAndTheNextStillScheduled) {
    store(mixedStock());
    m_backend.refuse = {1001};
    testsupport::LogCapture log;
    refresh();
    EXPECT_TRUE(log.lines().contains("schedule notification 1001 failed: refused"))
        << log.joined().toStdString();
    ASSERT_EQ(m_backend.schedules().size(), 2);
    EXPECT_TRUE(m_backend.schedules().first().startsWith("schedule 2000 "));
}

// A failing initialise stops the pass before any cancel, but `refreshed` is still emitted once and
// the service is no longer refreshing.
TEST_F(NotificationServiceTest, AFailedSetUpEndsTheRefreshWithOneLogLine) {
    m_backend.failInit = true;
    testsupport::LogCapture log;
    QSignalSpy refreshed(m_service.get(), &NotificationService::refreshed);
    refresh();
    EXPECT_TRUE(m_backend.calls.isEmpty());
    EXPECT_TRUE(log.lines().contains("Alert scheduling skipped: no facility")) << log.joined().toStdString();
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_FALSE(m_service->refreshing());

    // Set-up can be retried later: init returns no error once the backend stops failing.
    m_backend.failInit = false;
    EXPECT_EQ(m_service->init(), std::nullopt);
    EXPECT_TRUE(m_service->initialised());
}

TEST_F(NotificationServiceTest, RequestsDuringARefreshGiveOneMoreRefreshAfterIt) {
    store(mixedStock());
    // The first pass is not awaited, so it is still running when the next requests arrive.
    QCoro::Task<> first = m_service->refreshAll({.reminderHour = 8});
    EXPECT_TRUE(m_service->refreshing());
    QCoro::Task<> second = m_service->refreshAll({.reminderHour = 9});
    QCoro::Task<> third = m_service->refreshAll({.reminderHour = 10, .reminderMinute = 30});
    // Requests made during a pass finish at once; together they cause a single follow-up pass that
    // uses the newest settings (10:30), so 09:00 is never scheduled.
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(third.isReady());
    testsupport::awaitTask(std::move(first));

    EXPECT_FALSE(m_service->refreshing());
    // Exactly two passes, one "cancel 1001" each.
    EXPECT_EQ(m_backend.calls.count("cancel 1001"), 2);
    // The second pass ran after the first, with the newest settings.
    const QStringList digests = m_backend.schedules().filter("schedule 1001 ");
    ASSERT_EQ(digests.size(), 2);
    EXPECT_TRUE(digests[0].startsWith("schedule 1001 2024-03-06T08:00:00"));
    EXPECT_TRUE(digests[1].startsWith("schedule 1001 2024-03-06T10:30:00"));
    // The last "cancel 2000" starts the second pass, and it must come after the first pass's
    // digest was scheduled.
    const qsizetype secondPassStart = m_backend.calls.lastIndexOf("cancel 2000");
    EXPECT_GT(secondPassStart, m_backend.calls.indexOf(digests[0]));
}

// At shutdown the database outlives the service and hands its last waiters what they asked for: a
// pass still waiting for the stock then ends without touching the service that is gone.
TEST_F(NotificationServiceTest, APassWaitingWhenTheServiceGoesEndsWithoutIt) {
    // Its own database instead of the fixture's, so it can be destroyed while the pass still waits
    // on it.
    auto database = std::make_unique<testsupport::TempDatabase>();
    database->run([&](SqliteConnection& conn) {
        for (const Medicine& m : mixedStock())
            MedicineRepository::insert(conn, m, m_clock);
    });
    auto service =
        std::make_unique<NotificationService>(m_backend, database->helper(), m_clock, m_timers.factory());
    QCoro::Task<> pass = service->refreshAll({.reminderHour = 8});
    ASSERT_TRUE(service->refreshing());
    // Cleared so that only calls made after teardown are compared.
    m_backend.calls.clear();

    // Service first, then database; the pending pass must then be ready and must make no backend
    // call.
    service.reset();
    database.reset();
    EXPECT_TRUE(pass.isReady());
    EXPECT_EQ(m_backend.calls, QStringList{});
}

TEST_F(NotificationServiceTest, WatchedChangesRefreshOnceAfterTheyStop) {
    store(mixedStock());
    SettingsService settings;
    MedicineProvider stock(m_db.helper(), m_clock);
    m_service->watch(settings);
    QObject::connect(&stock, &MedicineProvider::changed, m_service.get(), &NotificationService::stockChanged);
    QSignalSpy refreshed(m_service.get(), &NotificationService::refreshed);

    // The first manual timer the service creates is the refresh delay, started with kRefreshDelay.
    testsupport::ManualTimer& delay = m_timers.at(0);
    EXPECT_EQ(delay.interval(), NotificationService::kRefreshDelay);

    // Every change restarts the delay; the refresh waits until it has passed.
    stock.setQuery("a");
    stock.setQuery("ab");
    stock.setFilter(MedicineFilter::expired);
    // Delivers the queued change signals, so each of the three changes has restarted the delay
    // before the counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(delay.starts(), 3);
    EXPECT_EQ(refreshed.count(), 0);
    // Firing the timer starts the refresh, which finishes asynchronously, so the test waits for
    // the `refreshed` signal.
    ASSERT_TRUE(delay.fire());
    ASSERT_TRUE(refreshed.wait(testsupport::kEventWaitMs));
    EXPECT_FALSE(delay.isActive());
    EXPECT_EQ(refreshed.count(), 1);
    // The settings' defaults: 09:00, both switches on.
    EXPECT_TRUE(m_backend.schedules().first().startsWith("schedule 1001 2024-03-06T09:00:00"));
}

} // namespace
