/*
 * Schedules the stock notifications through the backend. refreshAll runs one pass at a time and
 * queues the newest settings for a second pass. Each pass runs init, cancels every id the service
 * uses, reads all medicines, then schedules the digest and, when expiry alerts are on, one
 * notification per planned day. The debounce timer, started by settings changes or stockChanged,
 * leads to refreshFromSettings, which starts refreshAll with the watched settings' values.
 */
#include "services/NotificationService.h"

#include "core/Spawn.h"
#include "data/db/DatabaseHelper.h"
#include "data/repositories/MedicineRepository.h"
#include "domain/AlertPlan.h"
#include "domain/MedicineStatus.h"
#include "domain/ProductStock.h"
#include "services/DBusNotificationBackend.h"
#include "services/NotificationBackend.h"
#include "services/SettingsService.h"

#include <QDebug>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("Medicine Stock Alert");
const QString kAppName = QStringLiteral("Quillora");
const QString kAppUserModelId = QStringLiteral("Quillora.MedicineStock");
// Windows needs the same activator id on every run; other platforms ignore it.
const QString kActivatorGuid = QStringLiteral("7c2f4b1e-9a3d-4f6e-8b52-1d0e6a9c3f47");

// Rethrows to read the message of a std::exception; any other thrown value reads "unknown error".
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

NotificationService::NotificationService(NotificationBackend& backend, DatabaseHelper& db, const Clock& clock,
                                         const TimerFactory& makeTimer, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_db(db)
    , m_clock(clock)
    , m_debounce(makeTimer()) {
    // Single-shot, so a started timer leads to one refresh after kRefreshDelay.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kRefreshDelay);
    connect(m_debounce.get(), &Timer::timeout, this, &NotificationService::refreshFromSettings);
}

NotificationService::~NotificationService() = default;

QTimeZone NotificationService::zone() {
    // Worked out once per process and reused by every later call.
    static const QTimeZone kolkata = [] {
        QTimeZone zone(QByteArrayLiteral("Asia/Kolkata"));
        return zone.isValid() ? zone : QTimeZone::utc();
    }();
    return kolkata;
}

std::optional<QString> NotificationService::init() {
    if (m_initialised)
        return std::nullopt;
    // On a throw m_initialised stays false, so a later init tries again. The user gets a fixed
    // sentence, while the caller gets the backend's own error text.
    try {
        m_backend.initialise({kAppName, kAppUserModelId, kActivatorGuid});
    } catch (...) {
        setUnavailable(QStringLiteral("Notifications could not be set up on this computer."));
        return errorText(std::current_exception());
    }
    m_initialised = true;
    // A successful set-up takes the backend's reason, which can clear a sentence left by an
    // earlier failed attempt.
    setUnavailable(m_backend.unavailableReason());
    return std::nullopt;
}

bool NotificationService::requestPermissions() {
    const bool allowed = m_backend.requestPermissions();
    if (!allowed)
        setUnavailable(QStringLiteral("Notifications are not allowed for Quillora on this computer."));
    return allowed;
}

void NotificationService::setUnavailable(std::optional<QString> reason) {
    // An equal reason emits nothing, so availabilityChanged marks only a real change.
    if (reason == m_unavailable)
        return;
    m_unavailable = std::move(reason);
    Q_EMIT availabilityChanged();
}

QCoro::Task<> NotificationService::refreshAll(int reminderHour, int reminderMinute, bool expiryOn,
                                              bool lowStockOn, int warningDays) {
    co_await refreshAll(
        NotificationSettings{reminderHour, reminderMinute, expiryOn, lowStockOn, warningDays});
}

QCoro::Task<> NotificationService::refreshAll(NotificationSettings settings) {
    if (m_refreshing) {
        // Two passes interleaving their cancels and schedules could leave a mix of old and new
        // notifications; the running pass does one more with the newest settings instead.
        m_again = settings;
        co_return;
    }
    m_refreshing = true;
    // If the service is destroyed during a pass, the loop stops without touching its members.
    const QPointer<NotificationService> self(this);
    std::optional<NotificationSettings> next = settings;
    while (next) {
        co_await refreshOnce(*next);
        if (!self)
            co_return;
        // Requests arriving during a pass overwrite each other. With A running while B and then C
        // arrive, the passes are A and then C only.
        next = std::exchange(m_again, std::nullopt);
    }
    m_refreshing = false;
}

QCoro::Task<> NotificationService::refreshOnce(NotificationSettings s) {
    // The service may go while the pass waits on the database: at shutdown the database, which
    // outlives it, hands its last waiters their results or an error.
    const QPointer<NotificationService> self(this);
    try {
        // Turned into a throw so that a failed set-up is logged as a skipped pass, like any other
        // failure.
        if (const std::optional<QString> error = init())
            throw NotificationError(error->toStdString());
        // The whole range is cancelled whatever the last pass scheduled, since an earlier plan may
        // have covered more days than this one.
        for (int i = 0; i < kMaxAlertDays; ++i)
            m_backend.cancel(kFirstAlertId + i);
        m_backend.cancel(kDigestId);

        MedicineRepository repository(m_db, m_clock);
        const std::vector<Medicine> stored = co_await repository.getAll();
        // The service can go while getAll is awaited, so nothing past this point touches it then.
        if (!self)
            co_return;
        const QList<Medicine> rows(stored.begin(), stored.end());
        const QDateTime now = m_clock.now();
        const QTimeZone tz = zone();

        // The digest counts against today's date in the alert zone, not the computer's local date.
        if (const std::optional<QString> digest =
                digestText(rows, s.expiryOn, s.lowStockOn, s.warningDays, now.toTimeZone(tz).date()))
            scheduleOne(kDigestId, *digest, nextReminder(now, s.reminderHour, s.reminderMinute, tz));

        // With expiry alerts off, the cancels above leave no expiry notification standing.
        if (s.expiryOn) {
            const QList<AlertDay> plan = planExpiryAlerts(rows, now, s.warningDays);
            for (const PlannedAlert& alert : plannedAlerts(plan, s.reminderHour, s.reminderMinute, tz))
                scheduleOne(alert.id, alert.body, alert.when);
        }
    } catch (...) {
        // A destroyed service neither logs nor emits.
        if (!self)
            co_return;
        qWarning().noquote() << "Alert scheduling skipped:" << errorText(std::current_exception());
    }
    Q_EMIT refreshed();
}

void NotificationService::scheduleOne(int id, const QString& body, const QDateTime& when) {
    try {
        // A failing notification is logged and the pass goes on with the others.
        m_backend.schedule(id, kTitle, body, when);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("schedule notification %1 failed: %2")
                                    .arg(id)
                                    .arg(errorText(std::current_exception()));
    }
}

std::optional<QString> NotificationService::digestText(const QList<Medicine>& rows, bool expiryOn,
                                                       bool lowStockOn, int warningDays, QDate today) {
    int expired = 0;
    int expiring = 0;
    for (const Medicine& m : rows) {
        // Batches with no quantity left are not counted as expired or expiring, but every row
        // still goes into the product grouping for low stock.
        if (m.quantity <= 0)
            continue;
        const ExpiryState state = MedicineStatus::of(m, warningDays, today).state;
        expired += state == ExpiryState::expired ? 1 : 0;
        expiring += state == ExpiryState::expiring ? 1 : 0;
    }
    // Low stock is counted per product, not per batch.
    const QList<ProductStock> products = ProductStock::group(rows);
    const auto low =
        std::count_if(products.begin(), products.end(), [](const ProductStock& p) { return p.isLowStock(); });

    QStringList parts;
    if (expiryOn && expired > 0)
        parts << QStringLiteral("%1 expired").arg(expired);
    if (expiryOn && expiring > 0)
        parts << QStringLiteral("%1 expiring soon").arg(expiring);
    if (lowStockOn && low > 0)
        parts << QStringLiteral("%1 low on stock").arg(low);
    if (parts.isEmpty())
        return std::nullopt;
    // With 2 expired, 0 expiring and 3 low, this reads "You have 2 expired, 3 low on stock. Tap to
    // review."
    return QStringLiteral("You have ") + parts.join(QStringLiteral(", ")) +
           QStringLiteral(". Tap to review.");
}

QList<NotificationService::PlannedAlert>
NotificationService::plannedAlerts(const QList<AlertDay>& plan, int hour, int minute, const QTimeZone& zone) {
    QList<PlannedAlert> alerts;
    // Plan days past kMaxAlertDays are dropped, so the ids stay within 2000 to 2059.
    const qsizetype days = std::min<qsizetype>(plan.size(), kMaxAlertDays);
    for (qsizetype i = 0; i < days; ++i)
        alerts.append({kFirstAlertId + int(i), plan[i].message(),
                       QDateTime(plan[i].day.date(), QTime(hour, minute), zone)});
    return alerts;
}

QDateTime NotificationService::nextReminder(const QDateTime& now, int hour, int minute,
                                            const QTimeZone& zone) {
    QDateTime at(now.toTimeZone(zone).date(), QTime(hour, minute), zone);
    // With now at 10:00 in the zone and a reminder at 9:00, today's 9:00 is not after now, so
    // tomorrow's 9:00 is used; a reminder exactly at now also moves to tomorrow.
    if (at <= now)
        at = at.addDays(1);
    return at;
}

void NotificationService::watch(SettingsService& settings) {
    m_settings = &settings;
    // Every settings change restarts the same timer that stockChanged starts.
    connect(&settings, &SettingsService::changed, m_debounce.get(), &Timer::start);
    // Once the settings are gone, currentSettings falls back to the defaults.
    connect(&settings, &QObject::destroyed, this, [this] { m_settings = nullptr; });
}

void NotificationService::stockChanged() {
    m_debounce->start();
}

NotificationSettings NotificationService::currentSettings() const {
    if (!m_settings)
        return {};
    const QTime reminder = m_settings->reminderTime();
    return {reminder.hour(), reminder.minute(), m_settings->notifExpiry(), m_settings->notifLowStock(),
            m_settings->warningDays()};
}

void NotificationService::refreshFromSettings() {
    // Not awaited: the pass runs on from the event loop, and a later request joins it.
    spawn(this, refreshAll(currentSettings()));
}
