#include "app/AppEntry.h"

#include "app/MainWindow.h"
#include "theme/AppTheme.h"
#include "theme/SystemTheme.h"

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

    // The stored theme mode replaces "system" here once the settings store is wired in.
    AppTheme::apply(AppTheme::brightnessFor(0, SystemTheme()) == Brightness::Dark ? AppTheme::dark()
                                                                                  : AppTheme::light());
    MainWindow window;
    window.showCentred();
    return QApplication::exec();
}
