/*
 * Checks that EngineProject::forFolder builds the assets, ICU data and app library paths inside a
 * data folder in the given folder, joined with the given separator, and that toC hands the
 * entry-point arguments to the C structure in order.
 */
#include "common/EngineProject.h"

#include <gtest/gtest.h>

TEST(EngineProjectTest, PathsLieInTheDataFolderBesideTheExecutable) {
    struct Case {
        const char* folder;
        char separator;
        const char* assets;
        const char* icu;
        const char* library;
    };
    // A trailing separator on the folder is not doubled: "/opt/quillora/" gives the same paths as
    // "/opt/quillora".
    const Case cases[] = {
        {"/opt/quillora", '/', "/opt/quillora/data/assets", "/opt/quillora/data/icudtl.dat",
         "/opt/quillora/data/app.so"},
        {"/opt/quillora/", '/', "/opt/quillora/data/assets", "/opt/quillora/data/icudtl.dat",
         "/opt/quillora/data/app.so"},
        {"C:\\Program Files\\Quillora", '\\', "C:\\Program Files\\Quillora\\data\\assets",
         "C:\\Program Files\\Quillora\\data\\icudtl.dat", "C:\\Program Files\\Quillora\\data\\app.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const EngineProject project = EngineProject::forFolder(c.folder, c.separator);
        EXPECT_EQ(project.assetsPath, c.assets);
        EXPECT_EQ(project.icuDataPath, c.icu);
        EXPECT_EQ(project.appLibraryPath, c.library);
        EXPECT_TRUE(project.entryPointArguments.empty());
    }
}

TEST(EngineProjectTest, TheCFormCarriesTheArgumentsInOrder) {
    EngineProject project = EngineProject::forFolder("/opt/quillora", '/');
    project.entryPointArguments = {"a", "", "b"};
    std::vector<const char*> pointers;
    // The caller supplies the pointers vector, and the test keeps it in scope while it reads c;
    // the empty middle argument keeps its place, and entry_point stays null.
    const QuilloraEngineProject c = project.toC(pointers);
    EXPECT_STREQ(c.app_library_path, "/opt/quillora/data/app.so");
    EXPECT_EQ(c.entry_point, nullptr);
    ASSERT_EQ(c.argument_count, 3u);
    EXPECT_STREQ(c.arguments[0], "a");
    EXPECT_STREQ(c.arguments[1], "");
    EXPECT_STREQ(c.arguments[2], "b");
}
