#include "app/AppEntry.h"

#include "app/AppStartup.h"
#include "core/Spawn.h"

#include <QApplication>

#include <string>
#include <vector>

int quillora_app_main(int argc, const char* const* argv) {
    // QApplication keeps references to argc and argv for its whole life and may remove its own
    // options from them, so give it a private, writable copy with a program name in front.
    std::vector<std::string> storage;
    storage.reserve(static_cast<size_t>(argc) + 1);
    storage.emplace_back("quillora");
    for (int i = 0; i < argc; ++i)
        storage.emplace_back(argv[i] ? argv[i] : "");
    std::vector<char*> args;
    for (auto& s : storage)
        args.push_back(s.data());
    args.push_back(nullptr);
    int qtArgc = static_cast<int>(storage.size());

    QApplication application(qtArgc, args.data());
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setOrganizationName(QStringLiteral("Quillora"));

    AppStartup startup;
    // Queued: a copy that hands over to the one already running asks to exit before the loop runs.
    QObject::connect(&startup, &AppStartup::exitRequested, &application, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    // Driven by the event loop from here; only its preparation steps wait for one another.
    spawn(&startup, startup.start());
    const int code = QApplication::exec();
    return startup.hasFailed() ? AppStartup::kFailureExitCode : code;
}
