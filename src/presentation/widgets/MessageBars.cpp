#include "presentation/widgets/MessageBars.h"

#include "input/FocusInSight.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/RouteLayer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QWidget>

MessageBars::MessageBars(QWidget* host)
    : QObject(host)
    , m_host(host)
    , m_bar(new MessageBar(host))
    , m_timer(new QTimer(this)) {
    m_bar->hide();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MessageBars::hideCurrent);
    connect(m_bar, &MessageBar::actionPressed, this, [this] {
        // Hide first: the action may show a bar of its own.
        std::function<void()> action = std::move(m_currentAction);
        hideCurrent();
        if (action)
            action();
    });
}

namespace {

// Below the bar, and between it and the routes' content above it.
constexpr int kBottomGap = 20;
constexpr int kGapAbove = 12;

// Whether `control` shows whole in every scroll area around it.
bool wholeInSight(const QWidget* control) {
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
        if (!area || !area->viewport()->isAncestorOf(control))
            continue;
        if (!area->viewport()->rect().contains(
                QRect(control->mapTo(area->viewport(), QPoint()), control->size())))
            return false;
    }
    return true;
}

} // namespace

MessageBars* MessageBars::of(const QWidget* widget) {
    Navigator* nav = Navigator::of(widget);
    return nav ? nav->messages() : nullptr;
}

void MessageBars::show(const QString& text, std::chrono::milliseconds duration) {
    enqueue({text, duration, {}});
}

void MessageBars::show(const QString& text, Action action) {
    enqueue({text, std::chrono::milliseconds(0), std::move(action)});
}

void MessageBars::enqueue(Message message) {
    m_queue.push_back(std::move(message));
    if (!m_showing)
        showNext();
}

void MessageBars::showNext() {
    // The action had the keys (pressed by them, or clicked): they go back to the host, which gives them
    // to the control on top that had them last, before the bar or its action hides and Qt hands them on
    // to whatever comes next in the window (a control of the page under a dialog).
    if (const QWidget* focused = QApplication::focusWidget(); focused && m_bar->isAncestorOf(focused))
        m_host->setFocus(Qt::OtherFocusReason);
    if (m_queue.empty()) {
        m_showing = false;
        m_bar->hide();
        giveRoom(0);
        return;
    }
    Message m = std::move(m_queue.front());
    m_queue.pop_front();
    m_showing = true;
    m_currentAction = std::move(m.action.onPressed);
    m_bar->setMessage(m.text, m.action.label);
    relayout();
    m_bar->show();
    m_bar->raise();
    if (m.action.label.isEmpty())
        m_timer->start(m.duration);
    else
        m_timer->stop();
}

void MessageBars::hideCurrent() {
    if (!m_showing)
        return;
    m_timer->stop();
    m_currentAction = {};
    showNext();
}

void MessageBars::clear() {
    m_queue.clear();
    hideCurrent();
}

bool MessageBars::hidesByItself() const {
    return m_timer->isActive();
}

QString MessageBars::currentText() const {
    return m_showing ? m_bar->text() : QString();
}

void MessageBars::relayout() {
    // A hidden bar is placed when its next message shows; measuring it on every page change and
    // resize costs a text layout each time.
    if (!m_showing)
        return;
    const int available = m_host->width() - 32;
    const int w = qMax(120, qMin(available, 600));
    const int h = m_bar->heightForWidth(w) > 0 ? m_bar->heightForWidth(w) : m_bar->sizeHint().height();
    m_bar->setGeometry((m_host->width() - w) / 2, m_host->height() - kBottomGap - h, w, h);
    m_bar->raise();
    giveRoom(kGapAbove + h + kBottomGap);
}

void MessageBars::giveRoom(int room) {
    // A control that showed whole may be cut off by its scroll area made lower: it is scrolled back into
    // sight once the layouts have run. A list keeps its row in sight itself (RowKeys).
    QWidget* focus = m_host->window()->focusWidget();
    const bool keep = room > m_room && focus && m_host->isAncestorOf(focus) &&
                      !qobject_cast<QAbstractItemView*>(focus) && wholeInSight(focus);
    m_room = room;
    for (RouteLayer* layer : m_host->findChildren<RouteLayer*>(Qt::FindDirectChildrenOnly))
        layer->setBottomRoom(room);
    if (!keep)
        return;
    QTimer::singleShot(0, focus, [focus] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (focus->hasFocus())
            FocusInSight::bringIntoView(focus);
    });
}
