/*
 * Turns a downward drag, or upward wheel scrolling, at the top of a scroll area into a call to its
 * reload coroutine. One event filter watches the viewport, the ring's host and any added surface.
 * A left press at the top records m_startY; moves past kSlop set m_dragging and lower the ring
 * through follow. A release past kPullDistance, or enough wheel delta, spawns refresh. endPull
 * clears the pull state on each press, release or disable, while refresh keeps m_refreshing set
 * and the ring spinning until the reload's task ends.
 */
#include "presentation/widgets/PullToRefresh.h"

#include "core/Spawn.h"
#include "presentation/widgets/RefreshRing.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Where the ring rests while the reload runs.
constexpr int kRingTop = 12;

} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, Reload reload)
    : QObject(area)
    , m_area(area)
    , m_reload(std::move(reload))
    , m_ring(new RefreshRing(area->parentWidget() ? area->parentWidget() : area)) {
    setObjectName(QStringLiteral("pullToRefresh"));
    area->viewport()->installEventFilter(this);
    // Watching the host lets a resize centre a running ring again.
    m_ring->parentWidget()->installEventFilter(this);
}

RefreshRing* PullToRefresh::ring() const {
    return m_ring;
}

void PullToRefresh::addSurface(QWidget* surface) {
    surface->installEventFilter(this);
}

void PullToRefresh::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        endPull();
}

QCoro::Task<> PullToRefresh::refresh() {
    if (m_refreshing || !m_reload)
        co_return;
    // The reload may outlive this object, so the guard is checked after the await before any
    // member is touched.
    const QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    placeRing(kRingTop);
    m_ring->raise();
    m_ring->setSpinning(true);
    QCoro::Task<> reload = m_reload();
    co_await std::move(reload);
    if (!self)
        co_return;
    m_refreshing = false;
    m_ring->setSpinning(false);
}

bool PullToRefresh::atTop(const QObject* watched) const {
    // Only the viewport needs its scroll bar at zero; the host and added surfaces count as always
    // at the top.
    return watched != m_area->viewport() || m_area->verticalScrollBar()->value() == 0;
}

void PullToRefresh::placeRing(int y) {
    QWidget* host = m_ring->parentWidget();
    m_ring->move((host->width() - m_ring->width()) / 2, y);
}

void PullToRefresh::follow(int distance) {
    m_pulled = qMax(0, distance);
    if (m_refreshing)
        return;
    // The ring comes down from above the list's top and rests at its place at the full distance.
    const qreal progress = qMin<qreal>(1.0, qreal(m_pulled) / kPullDistance);
    // With the 36-pixel ring: at 0 px it sits at y -36, out of sight; at 40 px, progress 0.5 gives
    // -36 + 48 × 0.5 = -12; from 80 px on, y is 12.
    placeRing(int(-m_ring->height() + (m_ring->height() + kRingTop) * progress));
    m_ring->raise();
    m_ring->setProgress(progress);
}

void PullToRefresh::endPull() {
    m_startY = -1;
    m_pulled = 0;
    m_dragging = false;
    m_wheel = 0;
    // m_ring is a QPointer and is null once the ring is deleted, hence the check.
    if (!m_refreshing && m_ring)
        m_ring->hide();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    // Events on the ring's host only centre a running ring again, unless the host is also the
    // viewport.
    if (m_ring && watched == m_ring->parentWidget()) {
        if (event->type() == QEvent::Resize && m_refreshing)
            placeRing(kRingTop);
        if (watched != m_area->viewport())
            return QObject::eventFilter(watched, event);
    }
    if (!m_enabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Each press ends any earlier pull, so no stale start or drag carries over.
        endPull();
        if (mouse->button() == Qt::LeftButton && atTop(watched))
            m_startY = mouse->position().toPoint().y();
        break;
    }
    case QEvent::MouseMove: {
        if (m_startY < 0)
            break;
        const int distance = static_cast<QMouseEvent*>(event)->position().toPoint().y() - m_startY;
        // A 5 px drag stays a tap. Past 8 px m_dragging holds, and dragging back up then gives
        // follow a negative distance, clamped to 0.
        if (!m_dragging && distance < kSlop)
            break;
        m_dragging = true;
        follow(distance);
        // The list under the finger neither selects nor drags while it is pulled.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_startY < 0)
            break;
        const bool dragged = m_dragging;
        // m_pulled is where the finger is at release, so dragging back under 80 px before letting
        // go reloads nothing.
        const bool reload = dragged && m_pulled >= kPullDistance;
        endPull();
        if (reload)
            spawn(this, refresh());
        // A pull is no tap: the row under the finger does not open.
        if (dragged)
            return true;
        break;
    }
    case QEvent::Wheel: {
        const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Scrolling down, or scrolling while away from the top, resets the sum, so only unbroken
        // upward turns add up.
        if (!atTop(watched) || dy <= 0) {
            m_wheel = 0;
            break;
        }
        // Scrolling on past the top, as a pull.
        m_wheel += dy;
        // Three notches of 120 each: three steps up at the top start one refresh.
        if (m_wheel >= kWheelPull) {
            m_wheel = 0;
            spawn(this, refresh());
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
