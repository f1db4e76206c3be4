#include "support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests of the non-UI library run with a core application, so timers, queued calls and
// coroutines have an event loop to run on.
int main(int argc, char** argv) {
    testsupport::prepareTestEnvironment();
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    testsupport::checkLeaksOnceThreadsAreQuiet();
    return result;
}
