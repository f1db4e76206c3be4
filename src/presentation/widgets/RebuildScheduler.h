#pragma once

#include <QObject>

#include <functional>

// Folds notifications into one rebuild at the next turn of the event loop: a notification can arrive
// from inside a control's own click, and several in a row (a reload's start and end, typing) build once.
//
//     m_rebuild = new RebuildScheduler(this, [this] { rebuildNow(); });
//     connect(&stock, &MedicineProvider::changed, m_rebuild, &RebuildScheduler::schedule);
//     void Screen::rebuildNow() { m_rebuild->cancel(); ... }
class RebuildScheduler : public QObject {
    Q_OBJECT
public:
    RebuildScheduler(QObject* owner, std::function<void()> rebuild);

    void schedule();
    // A rebuild happened by other means: the pending one is not needed.
    void cancel() { m_pending = false; }
    [[nodiscard]] bool isPending() const { return m_pending; }

private:
    std::function<void()> m_rebuild;
    bool m_pending = false;
};
