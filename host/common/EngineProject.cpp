/*
 * Builds the engine's start-up paths from the executable's folder and gives the C form of a
 * project; that form borrows this project's strings and the caller's pointer vector.
 */
#include "EngineProject.h"

EngineProject EngineProject::forFolder(const std::string& executableFolder, char separator) {
    std::string data = executableFolder;
    // A separator is added only when missing, so "/opt/q" and "/opt/q/" both lead to
    // "/opt/q/data/".
    if (data.empty() || data.back() != separator)
        data.push_back(separator);
    data += kDataFolder;
    data.push_back(separator);
    EngineProject project;
    project.assetsPath = data + kAssetsFolder;
    project.icuDataPath = data + kIcuDataFile;
    project.appLibraryPath = data + kAppLibraryFile;
    return project;
}

QuilloraEngineProject EngineProject::toC(std::vector<const char*>& pointers) const {
    pointers.clear();
    for (const std::string& argument : entryPointArguments)
        pointers.push_back(argument.c_str());
    return QuilloraEngineProject{assetsPath.c_str(),     icuDataPath.c_str(),
                                 appLibraryPath.c_str(), nullptr,
                                 pointers.size(),        pointers.empty() ? nullptr : pointers.data()};
}
