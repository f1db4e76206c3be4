// fake_portal: the desktop portal's colour-scheme setting on the session bus, for trying the
// "System default" theme by hand under a bare X server (which has no portal).
//
//   fake_portal [dark|light|none]
//
// Serves org.freedesktop.portal.Settings at the portal's name with the given scheme (none: no
// preference). Each line read from standard input ("dark", "light" or "none") changes the scheme and
// announces it, as a desktop does when its user switches. Ends at the end of its input.
#include "support/FakeColorSchemePortal.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <QString>

#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::optional<unsigned> schemeNamed(const std::string& name) {
    if (name == "none")
        return 0u;
    if (name == "dark")
        return 1u;
    if (name == "light")
        return 2u;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<unsigned> first = schemeNamed(argc > 1 ? argv[1] : "light");
    if (!first) {
        std::cerr << "usage: fake_portal [dark|light|none]\n";
        return 2;
    }
    testsupport::FakeColorSchemePortal portal(QDBusConnection::sessionBus(), *first);
    if (!portal.publish()) {
        std::cerr << "fake_portal: the session bus refused the portal's name\n";
        return 1;
    }
    std::cout << "serving the colour scheme" << std::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QString& line : QString::fromUtf8(buffer, int(n)).split(QLatin1Char('\n'))) {
            if (const std::optional<unsigned> scheme = schemeNamed(line.trimmed().toStdString())) {
                portal.setScheme(*scheme);
                std::cout << "scheme " << *scheme << std::endl;
            }
        }
    });
    return QCoreApplication::exec();
}
