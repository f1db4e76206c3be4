#include "support/PrivateSessionBus.h"

#include "support/Waiting.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

#include <chrono>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Anyone may own any name and talk to anyone; no service folders, so nothing is started on demand.
const char* const kConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Reads what is there from the daemon's output, waiting at most until the deadline, without an event
// loop: the bytes read, 0 once the daemon has closed it (it ended), -1 when nothing came in time.
ssize_t readSome(int fd, char* buffer, size_t size, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return -1;
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

std::chrono::steady_clock::time_point eventDeadline() {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
}

// The first line the daemon prints (its address); empty when none comes.
QString readAddress(int fd) {
    QByteArray line;
    const auto deadline = eventDeadline();
    while (!line.endsWith('\n')) {
        char chunk[256];
        const ssize_t got = readSome(fd, chunk, sizeof chunk, deadline);
        if (got <= 0)
            return {};
        line.append(chunk, got);
    }
    return QString::fromUtf8(line).trimmed();
}

// Whether the daemon closed its output, which it does as it ends, before the deadline.
bool outputClosed(int fd) {
    const auto deadline = eventDeadline();
    for (;;) {
        char chunk[256];
        const ssize_t got = readSome(fd, chunk, sizeof chunk, deadline);
        if (got <= 0)
            return got == 0;
    }
}

} // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (!m_dir.isValid())
        return;
    const QString configPath = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly))
        return;
    config.write(QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8());
    config.close();
    QByteArray program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).toLocal8Bit();
    if (program.isEmpty())
        return;

    // Everything the child needs is made before the fork: between fork and exec it may only make
    // calls that are safe in a copy of a process with threads.
    QByteArray configArgument = "--config-file=" + configPath.toLocal8Bit();
    QByteArray noFork = "--nofork";
    QByteArray printAddress = "--print-address=1";
    std::vector<char*> argv{program.data(), configArgument.data(), noFork.data(), printAddress.data(),
                            nullptr};
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    m_daemon = ::fork();
    if (m_daemon == 0) {
        // The daemon ends when the test program does, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        // Its own complaints (it may not raise its file limit) are no test's business.
        if (quiet >= 0)
            ::dup2(quiet, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (quiet >= 0)
        ::close(quiet);
    m_output = pipeFds[0];
    if (m_daemon < 0)
        return;
    m_address = readAddress(m_output);
    if (m_address.isEmpty())
        stop();
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    stop();
}

void PrivateSessionBus::stop() {
    if (m_daemon > 0) {
        ::kill(m_daemon, SIGTERM);
        if (m_output < 0 || !outputClosed(m_output))
            ::kill(m_daemon, SIGKILL);
        ::waitpid(m_daemon, nullptr, 0);
        m_daemon = -1;
    }
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    m_address.clear();
}

QDBusConnection PrivateSessionBus::connect(const QString& name) {
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

void PrivateSessionBus::becomeSessionBus() const {
    if (isRunning()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        return;
    }
    std::fprintf(stderr,
                 "A private session bus could not be started (dbus-daemon): the tests run without one.\n");
    // /dev/null is no folder, so nothing can ever listen there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
}

} // namespace testsupport
