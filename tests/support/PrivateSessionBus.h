#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

namespace testsupport {

// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, which starts no
// service by itself (no activation), so only what the test publishes answers on it. Connections made
// through connect() are closed before the daemon ends. The daemon ends with this object, and with the
// test program however that ends (a crash included), so none is left behind. It needs no event loop:
// the test mains make one before the application object.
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

    // Makes this bus the session bus of the process (DBUS_SESSION_BUS_ADDRESS) for every connection
    // made from now on, and of the programs that tests start. Without a daemon, an address where
    // nothing answers: a test never reaches the desktop's own bus.
    void becomeSessionBus() const;

private:
    void stop();

    QTemporaryDir m_dir;
    pid_t m_daemon = -1;
    int m_output = -1;
    QString m_address;
    QStringList m_connections;
};

} // namespace testsupport
