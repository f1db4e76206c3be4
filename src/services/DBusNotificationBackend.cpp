/*
 * Keeps scheduled notifications in a hash keyed by the caller's id and shows them through the
 * desktop notification service on the session bus. schedule and cancel change that hash, then
 * armTimer points one single-shot timer at the earliest entry. When the timer fires, showDue hands
 * every due entry to show, which sends an asynchronous Notify call. The server's id from each
 * reply is kept in m_shown, so that cancel can close the notification and a later show under the
 * same id replaces it. initialise must run first, because cancel and schedule throw before it.
 */
#include "services/DBusNotificationBackend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Long waits are cut into hour-long steps, so a suspended machine or a changed clock is noticed.
constexpr qint64 kMaxWaitMs = 60LL * 60 * 1000;

// An already registered service answers at once; otherwise one blocking bus call, waiting at most
// 2 s, asks which services the bus can start on demand.
bool notificationServiceExists(QDBusConnection& bus) {
    QDBusConnectionInterface* iface = bus.interface();
    if (!iface)
        return false;
    if (iface->isServiceRegistered(kService).value())
        return true;
    // Many desktops start their notification daemon on first use.
    const QDBusMessage activatable =
        bus.call(QDBusMessage::createMethodCall(
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")),
                 QDBus::Block, 2000);
    // An error reply, a timeout or an unexpected answer shape all count as no service.
    return activatable.type() == QDBusMessage::ReplyMessage && !activatable.arguments().isEmpty() &&
           activatable.arguments().constFirst().toStringList().contains(kService);
}

} // namespace

DBusNotificationBackend::DBusNotificationBackend(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DBusNotificationBackend::showDue);
}

DBusNotificationBackend::~DBusNotificationBackend() = default;

void DBusNotificationBackend::initialise(const AppInfo& app) {
    m_appName = app.appName;
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_serviceAvailable = bus.isConnected() && notificationServiceExists(bus);
    if (!m_serviceAvailable)
        qInfo().noquote() << "Desktop notifications unavailable: no notification service on the session bus";
    m_initialised = true;
}

std::optional<QString> DBusNotificationBackend::unavailableReason() const {
    if (!m_initialised || m_serviceAvailable)
        return std::nullopt;
    return QStringLiteral("This computer has no notification service running.");
}

void DBusNotificationBackend::cancel(int id) {
    if (!m_initialised)
        throw NotificationError("notifications are not initialised");
    // Removing from both hashes lets cancel work before and after the notification is due; an
    // unknown id changes nothing.
    m_pending.remove(id);
    if (const auto shown = m_shown.constFind(id); shown != m_shown.cend()) {
        if (m_serviceAvailable) {
            QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                QStringLiteral("CloseNotification"));
            close << *shown;
            QDBusConnection::sessionBus().asyncCall(close);
        }
        m_shown.erase(shown);
    }
    // Re-aims the timer at the next earliest entry, or stops it once nothing is pending.
    armTimer();
}

void DBusNotificationBackend::schedule(int id, const QString& title, const QString& body,
                                       const QDateTime& when) {
    if (!m_initialised)
        throw NotificationError("notifications are not initialised");
    if (!when.isValid())
        throw NotificationError("invalid time");
    // A time equal to now is refused as well, so every accepted entry lies in the future.
    if (when <= m_clock.now())
        throw NotificationError("the time has already passed");
    // Scheduling an id again replaces its earlier entry.
    m_pending.insert(id, Pending{title, body, when});
    armTimer();
}

void DBusNotificationBackend::armTimer() {
    if (m_pending.isEmpty()) {
        m_timer.stop();
        return;
    }
    const auto earliest =
        std::min_element(m_pending.cbegin(), m_pending.cend(),
                         [](const Pending& a, const Pending& b) { return a.when < b.when; });
    // An overdue entry gives 0 and fires at once. With the earliest entry 3 h away the timer waits
    // 1 h, showDue finds nothing due, and the timer is re-armed for the remaining 2 h.
    const qint64 waitMs = std::clamp<qint64>(m_clock.now().msecsTo(earliest->when), 0, kMaxWaitMs);
    m_timer.start(std::chrono::milliseconds(waitMs));
}

void DBusNotificationBackend::showDue() {
    const QDateTime now = m_clock.now();
    QList<int> due;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->when <= now)
            due.append(it.key());
    }
    // The hash has no order, so sorting makes notifications due together go out in id order.
    std::sort(due.begin(), due.end());
    // take removes the entry before it is sent, so each one is shown at most once.
    for (int id : due)
        show(id, m_pending.take(id));
    armTimer();
}

void DBusNotificationBackend::show(int id, const Pending& notification) {
    // Without a service, due entries have already left m_pending and are dropped here.
    if (!m_serviceAvailable)
        return;
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The replace id is the server's earlier id for this id, or 0 for a new notification; an
    // expiry of -1 leaves the timeout to the server.
    notify << m_appName << uint(m_shown.value(id, 0)) << QString() << notification.title << notification.body
           << QStringList() << QVariantMap() << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError())
            qWarning().noquote() << "show notification" << id << "failed:" << reply.error().message();
        else
            m_shown.insert(id, reply.value());
        call->deleteLater();
    });
}
