#pragma once

#include <QDateTime>
#include <QTimeZone>

// Small helpers shared by the tests.
namespace testsupport {

// A local date-time, for fixed clocks.
inline QDateTime localDateTime(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Runs `f` with the process time zone set to `tz` (an IANA name), restoring the old one after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_old;
    bool m_hadOld = false;
};

// Runs the event loop until every API request sent has its answer, so that a fixture can take away
// what answers are read with (a clock, services); false if one never comes (kEventWaitMs).
[[nodiscard]] bool answerOpenRequests();

} // namespace testsupport
