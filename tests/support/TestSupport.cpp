/*
 * Holds test helpers that need a compiled body: a time-zone override undone at scope exit, a wait
 * for API answers, and the AddressSanitizer leak check run once the threads settle.
 */
#include "support/TestSupport.h"

#include "services/ApiClient.h"
#include "support/TestEnvironment.h"
#include "support/Waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <ctime>

namespace testsupport {

ScopedTimeZone::ScopedTimeZone(const char* tz) {
    // Kept apart from m_old so that an unset TZ is unset again rather than set to an empty value.
    m_hadOld = qEnvironmentVariableIsSet("TZ");
    m_old = qgetenv("TZ");
    qputenv("TZ", tz);
    // tzset makes the C library's local-time functions read the new TZ.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_hadOld)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}

bool answerOpenRequests() {
    return QTest::qWaitFor([] { return ApiClient::openExchanges() == 0; }, kEventWaitMs);
}

} // namespace testsupport

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
namespace {

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace
#endif

void checkLeaksOnceThreadsAreQuiet() {
#if defined(__SANITIZE_ADDRESS__)
    // Quiet: the number of threads has not changed for a tenth of a second (three seconds at most).
    QElapsedTimer waited;
    waited.start();
    int last = threadCount();
    int steady = 0;
    // Ten equal samples taken 10 ms apart end the wait; any change in the count resets it.
    while (steady < 10 && waited.elapsed() < 3000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = threadCount();
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
    __lsan_do_leak_check();
#endif
}

} // namespace testsupport
