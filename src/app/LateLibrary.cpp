/*
 * Finds a library beside the module that holds this code, opens it and returns its exported entry
 * function; each failure writes why into `error` and returns none.
 */
#include "app/LateLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace {

// The folder of this module, found from the address of one of its functions.
std::string moduleFolder() {
    // dladdr on a function of this module gives the file the module was loaded from; a zero result
    // or no file name leaves the folder empty, which entry() reports as failure.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LateLibrary::entry), &info) == 0 || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path().string();
}

} // namespace

std::optional<LateLibrary::Entry> LateLibrary::entry(const char* fileName, const char* entryName,
                                                     QString& error) {
    const std::string folder = moduleFolder();
    if (folder.empty()) {
        error = QStringLiteral("the folder of the program's module is unknown");
        return std::nullopt;
    }
    const std::string path = folder + '/' + fileName;
    // RTLD_NOW resolves every symbol at once, so a missing dependency fails here rather than at a
    // later call; the handle is never closed, so the library stays loaded.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = QString::fromUtf8(reason ? reason : "unknown error");
        return std::nullopt;
    }
    if (void* symbol = dlsym(library, entryName))
        return reinterpret_cast<Entry>(symbol);
    error = QStringLiteral("%1 has no entry point %2")
                .arg(QString::fromStdString(path), QString::fromLatin1(entryName));
    return std::nullopt;
}
