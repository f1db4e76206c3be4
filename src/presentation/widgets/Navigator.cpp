#include "presentation/widgets/Navigator.h"

#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PopGuard.h"
#include "presentation/widgets/RouteCompletion.h"
#include "presentation/widgets/RouteLayer.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {
// Turns of the event loop a control moved into another layout may take to be shown there.
constexpr int kSettleRetries = 3;
} // namespace

Navigator::Navigator(QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_messages = new MessageBars(this);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_focusWatch = connect(app, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

Navigator::~Navigator() {
    // Deleting the pages moves the focus; this is no navigator by then.
    disconnect(m_focusWatch);
    keep(nullptr, nullptr);
    for (auto& e : m_routes)
        e.completion->complete({});
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return nav;
    }
    return nullptr;
}

void Navigator::setRoot(QWidget* page) {
    while (!m_routes.empty())
        closeAt(m_routes.size() - 1, {});
    place({page, RouteKind::Page, 0});
}

QCoro::Task<QVariant> Navigator::awaitRoute(Route route) {
    const std::shared_ptr<RouteCompletion> completion = place(route);
    QVariant result = co_await RouteCompletion::Awaiter{completion.get()};
    co_return result;
}

QCoro::Task<> Navigator::push(Route route) {
    co_await awaitRoute(route);
}

QCoro::Task<> Navigator::pushReplacement(Route route, QVariant resultForOld) {
    // The page in the old one's place goes on from what opened that one (a return's note from the
    // bill's "Return"): closing it gives the focus back there, not to the old page's button.
    const bool replaces = m_routes.size() >= 2;
    const Entry replaced = replaces ? m_routes.back() : Entry{};
    const std::shared_ptr<RouteCompletion> completion = place(route);
    if (replaces) {
        m_routes.back().opener = replaced.opener;
        m_routes.back().openerIdentity = replaced.openerIdentity;
    }
    if (m_routes.size() >= 2)
        closeAt(m_routes.size() - 2, resultForOld);
    co_await RouteCompletion::Awaiter{completion.get()};
}

void Navigator::pop(const QVariant& result) {
    if (m_routes.size() > 1)
        closeAt(m_routes.size() - 1, result);
}

bool Navigator::maybePop() {
    if (m_routes.size() <= 1)
        return false;
    if (auto* guard = dynamic_cast<PopGuard*>(m_routes.back().layer->page()); guard && !guard->mayPop())
        return false;
    closeAt(m_routes.size() - 1, {});
    return true;
}

bool Navigator::popRoute(const QWidget* within, const QVariant& result) {
    const int index = indexOf(within);
    if (index <= 0)
        return false;
    while (static_cast<int>(m_routes.size()) > index + 1)
        closeAt(m_routes.size() - 1, {});
    closeAt(static_cast<size_t>(index), result);
    return true;
}

void Navigator::popUntilFirst() {
    while (m_routes.size() > 1)
        closeAt(m_routes.size() - 1, {});
}

QWidget* Navigator::topPage() const {
    return m_routes.empty() ? nullptr : m_routes.back().layer->page();
}

RouteKind Navigator::topKind() const {
    return m_routes.empty() ? RouteKind::Page : m_routes.back().layer->kind();
}

bool Navigator::canPopFrom(const QWidget* within) const {
    return indexOf(within) > 0;
}

RouteKind Navigator::kindOf(const QWidget* within) const {
    const int index = indexOf(within);
    return index < 0 ? RouteKind::Page : m_routes[static_cast<size_t>(index)].layer->kind();
}

std::shared_ptr<RouteCompletion> Navigator::place(const Route& route) {
    Entry e;
    e.completion = std::make_shared<RouteCompletion>();
    e.opener = m_routes.empty() ? nullptr : currentControl();
    e.openerIdentity = FocusChoice::identityOf(e.opener);
    e.layer = new RouteLayer(route, this);
    e.layer->setGeometry(rect());
    e.layer->relayout();
    m_routes.push_back(e);
    restack();
    e.layer->show();
    focusTop();
    Q_EMIT stackChanged();
    return e.completion;
}

void Navigator::closeAt(size_t index, const QVariant& result) {
    Entry e = m_routes[index];
    m_routes.erase(m_routes.begin() + static_cast<std::ptrdiff_t>(index));
    // Hide at once and delete later: the page may be closing itself from one of its own slots.
    e.layer->hide();
    e.layer->setParent(nullptr);
    e.layer->deleteLater();
    restack();
    if (index == m_routes.size() && !m_routes.empty())
        giveBack(e);
    e.completion->complete(result);
    Q_EMIT stackChanged();
}

void Navigator::contentArrived(const QWidget* page) {
    Navigator* nav = of(page);
    if (!nav)
        return;
    const int index = nav->indexOf(page);
    if (index < 0 || index != nav->depth() - 1)
        return;
    // The window's focus, also while another window is active.
    const QWidget* focused = nav->window()->focusWidget();
    // A control has it, or had it until the content was rebuilt: settleFocus finds its counterpart.
    // The navigator or what holds it (the host's view) counts as no control.
    const bool onNoControl = !focused || !focused->isVisible() || focused == nav ||
                             focused->isAncestorOf(nav) || focused == nav->m_routes.back().layer;
    if (!onNoControl || nav->m_settleQueued || nav->holdsForKept(nav->m_routes.back().layer))
        return;
    nav->focusTop();
}

void Navigator::focusTop() {
    // The first page (the shell, a sign-in page) opens only on a control it names, the shell its tab's
    // first choice and a sign-in page its field, never on whatever control comes first.
    QWidget* opensOn = m_routes.back().layer->focusFirst(m_routes.size() > 1);
    // Before the window is shown and active the control only keeps the focus for then.
    m_ringOwed = opensOn && !opensOn->hasFocus() ? opensOn : nullptr;
    m_openedOn = opensOn;
    if (opensOn && m_kept.control == opensOn)
        m_kept.opened = true;
}

QWidget* Navigator::currentControl() const {
    // The window's focus, also while a dialog of the platform has the keys.
    QWidget* focused = window()->focusWidget();
    if (focused && indexOf(focused) >= 0 && !qobject_cast<RouteLayer*>(focused))
        return focused;
    // The layer holds it for a control disabled for a while, maybe enabled again just now.
    return m_kept.layer == m_routes.back().layer ? m_kept.control.data() : nullptr;
}

void Navigator::giveBack(const Entry& closed) {
    RouteLayer* top = m_routes.back().layer;
    QWidget* opener = closed.opener;
    // Given back as to a window that comes back to the front: the page under the route is as the user
    // left it, scrolled where it was, whatever the focus's place (FocusInSight).
    if (opener && opener->isVisible() && FocusChoice::canTakeFocus(opener, top)) {
        opener->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // Gone with a rebuild of its page, or hidden or disabled by what the route did: its counterpart, or
    // where the page opens.
    if (QWidget* counterpart = FocusChoice::counterpart(top->page(), closed.openerIdentity)) {
        counterpart->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    focusTop();
}

bool Navigator::holdsForKept(const RouteLayer* layer) const {
    return layer && m_kept.layer == layer && FocusChoice::onlyDisabled(m_kept.control, layer);
}

void Navigator::keep(QWidget* control, RouteLayer* layer) {
    if (m_kept.control != control) {
        if (m_kept.control)
            m_kept.control->removeEventFilter(this);
        disconnect(m_keptGone);
        // Told when it is enabled, hidden or gone: the focus its route holds for it goes on then.
        if (control) {
            control->installEventFilter(this);
            m_keptGone = connect(control, &QObject::destroyed, this, &Navigator::queueSettle);
        }
    }
    if (control != m_openedOn)
        m_openedOn = nullptr;
    m_kept = {control, layer, FocusChoice::identityOf(control), RowPlace{}, control && control == m_openedOn};
}

void Navigator::queueSettle() {
    if (m_settleQueued)
        return;
    m_settleQueued = true;
    m_settleRetries = 0;
    QTimer::singleShot(0, this, &Navigator::settleFocus);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_kept.control && m_kept.control &&
        (event->type() == QEvent::EnabledChange || event->type() == QEvent::Hide))
        queueSettle();
    return QWidget::eventFilter(watched, event);
}

void Navigator::onFocusChanged(QWidget* old, QWidget* now) {
    if (now && m_ringOwed) {
        if (now == m_ringOwed)
            FocusRing::showOn(now);
        m_ringOwed = nullptr;
    }
    // A popup or another window has it: the focus comes back by itself when it closes.
    if (now && now->window() != window())
        return;
    const int index = now ? indexOf(now) : -1;
    if (index >= 0 && !qobject_cast<RouteLayer*>(now)) {
        if (now->focusPolicy() & Qt::TabFocus)
            keep(now, m_routes[static_cast<size_t>(index)].layer);
        else
            keep(nullptr, nullptr);
        return;
    }
    // The focus went to a layer or nowhere: its control may have been moved, rebuilt or disabled, or
    // hidden or disabled with its row (which takes the focus to nowhere), while it still stands where
    // it stood. A control that goes nowhere as it is deleted is no longer asked.
    if (m_kept.control &&
        (qobject_cast<RouteLayer*>(now) || (!now && old == m_kept.control && !old->isEnabled())))
        m_kept.place = RowPlace::of(m_kept.control);
    if (m_kept.layer)
        queueSettle();
}

void Navigator::settleFocus() {
    m_settleQueued = false;
    // Losing the window (another program, a closing) takes the focus too; it comes back by itself.
    if (m_routes.empty() || !isActiveWindow())
        return;
    RouteLayer* top = m_routes.back().layer;
    const QWidget* focused = QApplication::focusWidget();
    if ((focused && focused != top) || m_kept.layer != top)
        return;
    QWidget* control = m_kept.control;
    if (control && FocusChoice::canTakeFocus(control, top)) {
        // The control is there and the focus went nowhere: taken away on purpose (clearFocus).
        if (focused != top)
            return;
        if (control->isVisible()) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Moved into a layout that shows it at a later turn.
        if (m_settleRetries++ < kSettleRetries) {
            m_settleQueued = true;
            QTimer::singleShot(0, this, &Navigator::settleFocus);
            return;
        }
    }
    // Disabled while its page does what it started (a request, a dialog of the platform): the layer
    // holds the focus until it is enabled again, so Enter or Space press nothing else meanwhile.
    if (holdsForKept(top)) {
        if (!focused)
            top->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Gone with its row: the same place in the row that took its place, else the row before.
    const RowPlace place = m_kept.place;
    if (QWidget* next = place.successor(top)) {
        next->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The control the route opened on, gone before the keys moved (its page took another layout, or its
    // content came anew): the route opens on what its page would choose now, which another layout may
    // order otherwise (the phone's dashboard starts at its header, the desktop's at its search).
    if (m_kept.opened) {
        focusTop();
        return;
    }
    // Rebuilt, or hidden for good: its counterpart in the layout shown now (a list on the same row), or
    // the first choice of the page it stood on, or where the page opens.
    const FocusChoice::Identity identity = control ? FocusChoice::identityOf(control) : m_kept.identity;
    QWidget* target = FocusChoice::counterpart(top->page(), identity);
    if (target && place.enter(target))
        return;
    // The keys were in use on the page: some control of it has them, also on the first page.
    if (!target)
        target = place.isEmpty() ? FocusChoice::forPage(top->page(), m_routes.size() > 1)
                                 : FocusChoice::forArea(place.area(), top->page(), true);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

int Navigator::indexOf(const QWidget* within) const {
    for (int i = static_cast<int>(m_routes.size()) - 1; i >= 0; --i) {
        const RouteLayer* layer = m_routes[static_cast<size_t>(i)].layer;
        if (within == layer || layer->isAncestorOf(within))
            return i;
    }
    return -1;
}

void Navigator::restack() {
    // Layers below the topmost full page cannot be seen; hiding them keeps painting cheap.
    size_t firstVisible = 0;
    for (size_t i = m_routes.size(); i-- > 0;) {
        if (m_routes[i].layer->isOpaque()) {
            firstVisible = i;
            break;
        }
    }
    for (size_t i = 0; i < m_routes.size(); ++i) {
        RouteLayer* layer = m_routes[i].layer;
        layer->raise();
        layer->setVisible(i >= firstVisible);
    }
    m_messages->relayout();
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (auto& e : m_routes)
        e.layer->setGeometry(rect());
    m_messages->relayout();
}

void Navigator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_routes.empty())
        return;
    // The window comes to the front with no control focused: the control the top page opened on went
    // while the window was not active (the first page laid out again for the window's size as it was
    // shown). The page's choice takes the keys, before Qt gives them to the window's first Tab stop.
    RouteLayer* top = m_routes.back().layer;
    const QWidget* focused = window()->focusWidget();
    const bool onNoControl =
        !focused || !focused->isVisible() || focused == this || focused == top || focused->isAncestorOf(this);
    if (onNoControl && !holdsForKept(top))
        focusTop();
}

void Navigator::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_routes.empty())
        return;
    // Given to the navigator itself (the host's view on activating the window): the control the top page
    // had last takes it again, or the one the page opens on.
    RouteLayer* top = m_routes.back().layer;
    QWidget* last = top->focusWidget();
    if (last && last != top && last->isVisible() && last->isEnabled())
        last->setFocus(event->reason());
    else if (last == top && m_kept.layer == top && m_kept.control)
        top->setFocus(event->reason()); // settleFocus takes it on to the control, once it can have it
    else
        focusTop();
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    // Escape that reached the window from outside any route still closes the dialog on top.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        topKind() != RouteKind::Page) {
        event->accept();
        maybePop();
        return;
    }
    QWidget::keyPressEvent(event);
}
