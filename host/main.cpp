// The host program: finds the app library in the `data` folder beside this executable, loads it
// and hands it the command-line arguments. Everything else happens inside the app library.

#include "app/AppEntry.h"

#include <QLibrary>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The folder of the running executable, never the working directory.
std::filesystem::path executableDir() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return self.parent_path();
}

} // namespace

int main(int argc, char** argv) {
    // Take the arguments before any Qt object sees them; the app gets them as UTF-8 strings.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    std::vector<const char*> pointers;
    for (const auto& a : arguments)
        pointers.push_back(a.c_str());
    pointers.push_back(nullptr);

    const auto dir = executableDir();
    if (dir.empty()) {
        std::fprintf(stderr, "Quillora: cannot find the folder of the program.\n");
        return 1;
    }
    const auto libraryPath = dir / "data" / "libapp.so";
    QLibrary library(QString::fromStdString(libraryPath.string()));
    if (!library.load()) {
        std::fprintf(stderr, "Quillora: cannot load %s: %s\n", libraryPath.c_str(),
                     library.errorString().toLocal8Bit().constData());
        return 1;
    }
    using Entry = int (*)(int, const char* const*);
    auto entry = reinterpret_cast<Entry>(library.resolve(kAppEntrySymbol));
    if (!entry) {
        std::fprintf(stderr, "Quillora: the app library has no entry point %s.\n", kAppEntrySymbol);
        return 1;
    }
    return entry(static_cast<int>(arguments.size()), pointers.data());
}
