#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, which starts no
// service by itself (no activation), so only what the test publishes answers on it. Connections made
// through connect() are closed before the daemon ends.
//
//     PrivateSessionBus bus;
//     ASSERT_TRUE(bus.isRunning());
//     QDBusConnection service = bus.connect(QStringLiteral("portal"));
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    [[nodiscard]] bool isRunning() const { return !m_address.isEmpty(); }
    // The address to hand a program as DBUS_SESSION_BUS_ADDRESS.
    [[nodiscard]] const QString& address() const { return m_address; }
    // A new connection to this bus under a name of the test's choice (unique in the process).
    [[nodiscard]] QDBusConnection connect(const QString& name);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace testsupport
