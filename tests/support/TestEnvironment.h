#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ctime>

namespace testsupport {

// Every test runs in India's time zone and on the offscreen platform unless the caller set others.
inline void prepareTestEnvironment() {
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", "Asia/Kolkata");
    tzset();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Checks for leaks once the program's threads are quiet, instead of at exit. Qt's threads are detached:
// one whose wait() has returned may still be tearing down its thread-local storage, and the leak
// checker's end-of-process scan, reading that storage meanwhile, crashed now and then ("Tracer
// caught signal 11"). Call it when the application object is gone; the check then covers the same
// memory, and the one at exit is skipped. Does nothing without AddressSanitizer.
void checkLeaksOnceThreadsAreQuiet();

// A test main: the environment, an application object of type `App` while the tests run, then the
// leak check.
template <typename App> int runAllTests(int argc, char** argv) {
    prepareTestEnvironment();
    int result = 0;
    {
        App app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    checkLeaksOnceThreadsAreQuiet();
    return result;
}

} // namespace testsupport
