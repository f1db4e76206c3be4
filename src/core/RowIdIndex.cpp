#include "core/RowIdIndex.h"

#include <QHashFunctions>

#include <algorithm>

quint32 RowIdIndex::hashOf(QStringView id) {
    // A fixed seed: the table lives in one process and ids are not chosen to collide. The lowest bit
    // is set so that no hash reads as an empty slot.
    const auto full = quint64(qHash(id, size_t(0x9E3779B97F4A7C15ULL)));
    return quint32(full ^ (full >> 32)) | 1U;
}

size_t RowIdIndex::slotOf(QStringView id, quint32 hash, const IdAt& idAt) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == 0 || (slot.hash == hash && idAt(slot.row) == id))
            return i;
    }
}

qsizetype RowIdIndex::find(QStringView id, const IdAt& idAt) const {
    if (m_slots.empty())
        return -1;
    const Slot& slot = m_slots[slotOf(id, hashOf(id), idAt)];
    return slot.hash == 0 ? -1 : slot.row;
}

bool RowIdIndex::insert(QStringView id, qsizetype row, const IdAt& idAt) {
    // At most half full, so probes stay short.
    if (size_t(m_used + 1) * 2 > m_slots.size())
        grow();
    const quint32 hash = hashOf(id);
    Slot& slot = m_slots[slotOf(id, hash, idAt)];
    if (slot.hash != 0)
        return false;
    slot = Slot{hash, qint32(row)};
    ++m_used;
    return true;
}

void RowIdIndex::prefetch(QStringView id) const {
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[size_t(hashOf(id)) & (m_slots.size() - 1)]);
}

void RowIdIndex::clear() {
    m_slots.clear();
    m_used = 0;
}

void RowIdIndex::grow() {
    std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    // The hashes are kept, so growing reads no id.
    for (const Slot& slot : old) {
        if (slot.hash == 0)
            continue;
        size_t i = size_t(slot.hash) & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
