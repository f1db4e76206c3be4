#include "core/LocalDateCache.h"

#include "core/Dates.h"

const QDateTime& LocalDateCache::local(qint64 ms) {
    // Fibonacci hashing: local midnights are multiples of 1024 ms apart, so the low bits alone would
    // put every day into one slot.
    Slot& slot = m_slots[size_t(quint64(ms) * 0x9E3779B97F4A7C15ULL >> 54)];
    if (slot.valid && slot.ms == ms)
        return slot.local;
    const auto seen = m_seen.find(ms);
    if (seen != m_seen.end()) {
        slot.local = seen->second;
    } else {
        slot.local = localFromEpochMs(ms);
        if (m_seen.size() >= kRemembered)
            m_seen.clear();
        m_seen.emplace(ms, slot.local);
    }
    slot.ms = ms;
    slot.valid = true;
    return slot.local;
}
