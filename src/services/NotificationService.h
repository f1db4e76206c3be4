#pragma once

#include "core/Clock.h"
#include "core/Timer.h"
#include "domain/AlertDay.h"
#include "domain/Medicine.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <memory>
#include <optional>

class DatabaseHelper;
class NotificationBackend;
class SettingsService;

// The settings a refresh works from.
struct NotificationSettings {
    int reminderHour = 9;
    int reminderMinute = 0;
    bool expiryOn = true;
    bool lowStockOn = true;
    int warningDays = 30;

    bool operator==(const NotificationSettings&) const = default;
};

// Turns the local stock into scheduled desktop notifications: a digest (id 1001) at the next
// reminder time, and one notification (ids 2000..2059) per coming day on which batches enter the
// expiry warning window or expire. Every refresh cancels the whole id range and schedules it anew
// from the database, with all times in the Asia/Kolkata zone.
//
// Refreshes run one at a time: a refresh asked for while one runs is done once more after it,
// with the newest settings. watch() adds the app's rule: a refresh 3 seconds after the last change
// of the stock view or the settings.
//
//     NotificationService notes(backend, database, clock);
//     if (const auto error = notes.init()) qWarning() << "Notification init skipped:" << *error;
//     notes.watch(settings);
//     QObject::connect(&stock, &MedicineProvider::changed, &notes, &NotificationService::stockChanged);
//     notes.refreshFromSettings();
//
// The composition root makes the app's one service; it must go before the application object, so
// nothing tears the backend's timers down after that is gone.
class NotificationService : public QObject {
    Q_OBJECT

public:
    static constexpr int kDigestId = 1001;
    static constexpr int kFirstAlertId = 2000;
    static constexpr int kMaxAlertDays = 60;
    static constexpr std::chrono::milliseconds kRefreshDelay{3000};

    // `backend` and `db` must outlive the service. `makeTimer` makes the refresh delay's timer.
    NotificationService(NotificationBackend& backend, DatabaseHelper& db, const Clock& clock,
                        const TimerFactory& makeTimer = makeQtTimer, QObject* parent = nullptr);
    ~NotificationService() override;

    // Sets up the zone and the facility, once; later calls do nothing. Answers the facility's
    // error, none on success.
    [[nodiscard]] std::optional<QString> init();
    [[nodiscard]] bool initialised() const { return m_initialised; }
    bool requestPermissions();
    // Why notifications cannot be shown on this computer (a sentence for the user): the facility could
    // not be set up, has no service to show them, or was refused permission. None until init() and
    // while they can be shown. availabilityChanged() follows a change.
    [[nodiscard]] const std::optional<QString>& unavailableReason() const { return m_unavailable; }

    // Replaces every scheduled notification. Never throws: a failure of the whole refresh is logged
    // as "Alert scheduling skipped: <error>", one of a single notification as "schedule notification
    // <id> failed: <error>". While a refresh runs, a call only marks one more refresh (with these
    // settings) and returns at once; the running call does it before it completes.
    QCoro::Task<> refreshAll(NotificationSettings settings);
    QCoro::Task<> refreshAll(int reminderHour, int reminderMinute, bool expiryOn, bool lowStockOn,
                             int warningDays);

    // Refreshes kRefreshDelay after the last `changed` of the settings or the
    // last stockChanged(), with the settings' current values. The settings must outlive the service
    // or be unwatched by destroying it.
    void watch(SettingsService& settings);
    // The stock view changed; the composition root connects MedicineProvider::changed here.
    void stockChanged();
    // A refresh now with the watched settings' values (defaults when none is watched); not awaited.
    void refreshFromSettings();
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    // "You have 2 expired, 1 expiring soon, 3 low on stock. Tap to review.", or none when there is
    // nothing to tell.
    [[nodiscard]] static std::optional<QString> digestText(const QList<Medicine>& rows, bool expiryOn,
                                                           bool lowStockOn, int warningDays, QDate today);
    // Today at hour:minute in `zone`, or the same time a day later when that is not after `now`.
    [[nodiscard]] static QDateTime nextReminder(const QDateTime& now, int hour, int minute,
                                                const QTimeZone& zone);
    // One expiry notification to schedule.
    struct PlannedAlert {
        int id = 0;
        QString body;
        QDateTime when;
        bool operator==(const PlannedAlert&) const = default;
    };
    // The notifications of the first kMaxAlertDays days of an expiry alert plan, at hour:minute of
    // each day in `zone`.
    [[nodiscard]] static QList<PlannedAlert> plannedAlerts(const QList<AlertDay>& plan, int hour, int minute,
                                                           const QTimeZone& zone);
    // Asia/Kolkata, or UTC when the zone database lacks it.
    [[nodiscard]] static QTimeZone zone();

Q_SIGNALS:
    // After each refresh pass, successful or not.
    void refreshed();
    // unavailableReason() has changed.
    void availabilityChanged();

private:
    QCoro::Task<> refreshOnce(NotificationSettings settings);
    void scheduleOne(int id, const QString& body, const QDateTime& when);
    [[nodiscard]] NotificationSettings currentSettings() const;

    NotificationBackend& m_backend;
    DatabaseHelper& m_db;
    const Clock& m_clock;
    void setUnavailable(std::optional<QString> reason);

    bool m_initialised = false;
    bool m_refreshing = false;
    std::optional<QString> m_unavailable;
    std::optional<NotificationSettings> m_again;
    SettingsService* m_settings = nullptr;
    std::unique_ptr<Timer> m_debounce;
};
