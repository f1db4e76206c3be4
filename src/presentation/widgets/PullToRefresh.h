#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QWidget;
class RefreshRing;

// Pull-to-refresh for a scrolling list on the phone. Pressed while the list is at its top and dragged
// down by at least `kPullDistance`, then let go, the list runs its reload once, with a ring that comes
// down with the pull (pale until the distance is reached) and turns until the reload ends; a shorter
// pull, or dragging back up before letting go, does nothing. Scrolling the wheel on past the top by
// `kWheelPull` counts as a pull. Extra surfaces (an empty state shown in the list's place) can be
// pulled too; they are always at their top. While disabled (desktop layouts, which offer a Refresh
// action instead) every event passes untouched.
//
//     m_pull = new PullToRefresh(m_view, [this] { return load(1); });
//     m_pull->addSurface(m_emptyState);
//     m_pull->setEnabled(!desktop);
//
// The ring sits at the top centre of the list's parent widget.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    static constexpr int kPullDistance = 80;
    static constexpr int kWheelPull = 3 * 120;
    // A drag shorter than this is still a tap on the row under it.
    static constexpr int kSlop = 8;

    PullToRefresh(QAbstractScrollArea* area, Reload reload);

    void addSurface(QWidget* surface);
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    // Runs the reload with the turning ring; while one runs, another call does nothing.
    QCoro::Task<> refresh();
    [[nodiscard]] bool isRefreshing() const { return m_refreshing; }
    // How far the pull under way has come, in pixels (0 when none).
    [[nodiscard]] int pulled() const { return m_pulled; }
    [[nodiscard]] RefreshRing* ring() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool atTop(const QObject* watched) const;
    void follow(int distance);
    void endPull();
    void placeRing(int y);

    QAbstractScrollArea* m_area;
    Reload m_reload;
    QPointer<RefreshRing> m_ring;
    bool m_enabled = true;
    bool m_refreshing = false;
    // The press that may become a pull: its y in the watched widget, or -1.
    int m_startY = -1;
    int m_pulled = 0;
    bool m_dragging = false;
    int m_wheel = 0;
};
