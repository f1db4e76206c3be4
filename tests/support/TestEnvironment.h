#pragma once

#include <QByteArray>
#include <QtGlobal>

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

} // namespace testsupport
