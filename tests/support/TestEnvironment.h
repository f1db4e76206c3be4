#pragma once

#include "support/PrivateSessionBus.h"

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

// A test main: the environment, a session bus of the program's own, an application object of type `App`
// (readied by `prepareApp` when given) while the tests run, then the leak check. The bus comes before the
// application object, so nothing in the program (nor a program that a test starts) reaches the desktop's own
// session bus: its colour scheme, notification service or keyring never change what a test sees.
template <typename App> int runAllTests(int argc, char** argv, void (*prepareApp)() = nullptr) {
    prepareTestEnvironment();
    const PrivateSessionBus bus;
    bus.becomeSessionBus();
    int result = 0;
    {
        App app(argc, argv);
        if (prepareApp)
            prepareApp();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    checkLeaksOnceThreadsAreQuiet();
    return result;
}

} // namespace testsupport
