#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The rows of a growing list by their text id, for telling whether an id is already shown. A hash
// set of the ids compares stored strings while it probes, and each of those lives in a heap block
// of its own: once the list has outgrown the processor's caches, every look-up waits for several
// memory reads, and appending a page cost more the longer the list grew. Here a look-up reads one
// slot of a flat table (the id's hash and its row) and reads a stored id only when the hashes are
// equal, which is a real duplicate nearly always. The ids themselves stay with the list's rows.
class RowIdIndex {
public:
    // The id stored at a row of the list.
    using IdAt = std::function<QStringView(qsizetype row)>;

    // The row of `id`, or -1.
    [[nodiscard]] qsizetype find(QStringView id, const IdAt& idAt) const;
    // Records that `id` is at `row` (below 2^31, as a model's rows are), unless it is known already:
    // false then, and nothing changes.
    bool insert(QStringView id, qsizetype row, const IdAt& idAt);
    // Starts reading the slot of `id` from memory. Asked for a page of ids before inserting them,
    // the reads of a long list's slots overlap instead of following one another.
    void prefetch(QStringView id) const;
    void clear();
    [[nodiscard]] qsizetype size() const { return m_used; }

private:
    // Eight bytes, so a list of 100,000 rows keeps its table in 2 MiB.
    struct Slot {
        quint32 hash = 0; // 0: empty
        qint32 row = -1;
    };

    [[nodiscard]] static quint32 hashOf(QStringView id);
    // The slot holding `id`, or the empty slot where it would go.
    [[nodiscard]] size_t slotOf(QStringView id, quint32 hash, const IdAt& idAt) const;
    void grow();

    std::vector<Slot> m_slots;
    qsizetype m_used = 0;
};
