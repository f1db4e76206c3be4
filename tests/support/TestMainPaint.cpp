#include "support/TestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Font discovery keeps caches for the life of the process that the leak checker reports at exit;
// they are the system library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Tests of the non-UI library that paint (PDF documents) run with a GUI application without
// widgets on the offscreen platform.
int main(int argc, char** argv) {
    testsupport::prepareTestEnvironment();
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    testsupport::checkLeaksOnceThreadsAreQuiet();
    return result;
}
