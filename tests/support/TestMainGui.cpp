#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

// Font discovery keeps caches for the life of the process that the leak checker reports at exit;
// they are the system library's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Widget tests run with a full application on the offscreen platform.
int main(int argc, char** argv) {
    testsupport::prepareTestEnvironment();
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    testsupport::checkLeaksOnceThreadsAreQuiet();
    return result;
}
