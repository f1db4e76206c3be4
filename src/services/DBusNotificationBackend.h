#pragma once

#include "core/Clock.h"
#include "services/NotificationBackend.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

// Notifications on a Linux desktop: scheduled notifications wait in this process (one timer wakes
// at the earliest due one, at most an hour ahead so long waits and suspends re-check the clock)
// and are shown through the desktop notification service on the session D-Bus
// (org.freedesktop.Notifications). Without such a service one line is logged at initialise() and
// notifications are dropped quietly when due.
class DBusNotificationBackend final : public QObject, public NotificationBackend {
    Q_OBJECT

public:
    explicit DBusNotificationBackend(const Clock& clock, QObject* parent = nullptr);
    ~DBusNotificationBackend() override;

    void initialise(const AppInfo& app) override;
    bool requestPermissions() override { return true; }
    [[nodiscard]] std::optional<QString> unavailableReason() const override;
    void cancel(int id) override;
    void schedule(int id, const QString& title, const QString& body, const QDateTime& when) override;

    // Ids scheduled and not yet shown.
    [[nodiscard]] QList<int> pendingIds() const { return m_pending.keys(); }

private:
    struct Pending {
        QString title;
        QString body;
        QDateTime when;
    };

    void showDue();
    void armTimer();
    void show(int id, const Pending& notification);

    const Clock& m_clock;
    bool m_initialised = false;
    bool m_serviceAvailable = false;
    QString m_appName;
    QHash<int, Pending> m_pending;
    QHash<int, uint> m_shown; // our id → the notification server's id, for closing
    QTimer m_timer;
};
