#pragma once

#include "engine/QuilloraEngine.h"

#include <string>
#include <vector>

// What the engine is started with: the engine's files in a folder `data` beside the executable (the
// assets folder, the ICU data file, the app library) and the app's entry-point arguments. The paths
// are absolute, made against the executable's folder, so nothing depends on the working directory.
// A host window keeps its own copy.
struct EngineProject {
    static constexpr const char* kDataFolder = "data";
    static constexpr const char* kAssetsFolder = "assets";
    static constexpr const char* kIcuDataFile = "icudtl.dat";
    static constexpr const char* kAppLibraryFile = "app.so";

    std::string assetsPath;
    std::string icuDataPath;
    std::string appLibraryPath;
    std::vector<std::string> entryPointArguments;

    // `executableFolder` is absolute; `separator` is the platform's ('/' or '\\').
    [[nodiscard]] static EngineProject forFolder(const std::string& executableFolder, char separator);

    // The C form for QuilloraEngineCreate; valid while this project and `pointers` live unchanged.
    [[nodiscard]] QuilloraEngineProject toC(std::vector<const char*>& pointers) const;
};
