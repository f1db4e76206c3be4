// The host program with Qt: makes the application object and the main window, starts the engine
// with the app library from the `data` folder beside this executable and runs the event loop.

#include "FirstFrameExit.h"
#include "HostWindow.h"
#include "common/EngineProject.h"
#include "common/ProductIdentity.h"
#include "common/Utf8Arguments.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The folder of the running executable, never the working directory.
std::string executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return self.parent_path().string();
}

} // namespace

int main(int argc, char** argv) {
    // The app's arguments are taken before Qt sees (and perhaps removes) its own options.
    std::vector<std::string> arguments = Utf8Arguments::afterProgram(argc, argv);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral(QUILLORA_COMPANY_NAME));
    QApplication::setApplicationName(QStringLiteral(QUILLORA_PRODUCT_NAME));
    // Closing the main window ends the program even while a non-modal dialog of the app is open.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string folder = executableFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "Quillora: cannot find the folder of the program.\n");
        return 1;
    }
    EngineProject project = EngineProject::forFolder(folder, '/');
    project.entryPointArguments = std::move(arguments);

    HostWindow window(std::move(project));
    if (!window.open(QStringLiteral(QUILLORA_WINDOW_TITLE), WindowGeometry::kOrigin, WindowGeometry::kSize))
        return 1;
    window.setQuitWhenClosed(true);
    if (FirstFrameExit::requested())
        new FirstFrameExit(window);
    return QApplication::exec();
}
