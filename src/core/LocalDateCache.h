#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <array>
#include <unordered_map>

// Local date-times of stored epoch milliseconds, each distinct value worked out once while it stays
// in the cache. Making a local date-time costs a time-zone look-up, and with TZ unset the C library
// checks the zone file on disk every time (a stat call each). A read of thousands of rows meets the
// same values again and again (batches sharing an expiry day, rows written in one go). Exact: a value
// is reused only for the same milliseconds. One cache serves one read; it is not thread-safe.
class LocalDateCache {
public:
    // localFromEpochMs(ms).
    [[nodiscard]] const QDateTime& local(qint64 ms);

    // The values the second level keeps at most; it starts again empty when full, so rows whose
    // times all differ cost a bounded amount of memory.
    static constexpr size_t kRemembered = 65'536;

private:
    struct Slot {
        qint64 ms = 0;
        QDateTime local;
        bool valid = false;
    };
    // First level: one slot per hash, the common repeats found without a probe.
    std::array<Slot, 1024> m_slots{};
    // Second level: every value seen, for reads with more distinct values than slots (a stock of a
    // few thousand expiry days read in name order evicts its slots all the time).
    std::unordered_map<qint64, QDateTime> m_seen;
};
