#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <array>

// Local date-times of stored epoch milliseconds, each distinct value worked out once while it stays
// in the cache. Making a local date-time costs a time-zone look-up; a read of thousands of rows meets
// the same values again and again (batches sharing an expiry day, rows written in one go). Exact: a
// value is reused only for the same milliseconds. One cache serves one read; it is not thread-safe.
class LocalDateCache {
public:
    // localFromEpochMs(ms).
    [[nodiscard]] const QDateTime& local(qint64 ms);

private:
    struct Slot {
        qint64 ms = 0;
        QDateTime local;
        bool valid = false;
    };
    std::array<Slot, 1024> m_slots{};
};
