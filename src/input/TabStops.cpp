#include "input/TabStops.h"

#include "input/AppFilter.h"
#include "input/ReadingOrder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <ranges>

namespace {

// Set on the scroll areas that would be Tab stops by Qt's default: only those are settled here.
constexpr const char* kSettled = "tabStopSettled";

bool isTab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

bool holdsStop(const QScrollArea* area) {
    const QWidget* content = area->widget();
    if (!content)
        return false;
    const QList<QWidget*> inside = content->findChildren<QWidget*>();
    return std::ranges::any_of(inside, [content](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(content);
    });
}

} // namespace

void TabStops::install() {
    installAppFilter<TabStops>();
}

bool TabStops::scrollsByItself(const QScrollArea* area) {
    const bool scrolls =
        area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0;
    return scrolls && !holdsStop(area);
}

bool TabStops::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        if (auto* area = qobject_cast<QScrollArea*>(watched); area && (area->focusPolicy() & Qt::TabFocus)) {
            area->setProperty(kSettled, true);
            area->setFocusPolicy(Qt::ClickFocus);
        }
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (!widget)
            break;
        QWidget* focus = QApplication::focusWidget();
        // Once an event: at its first receiver, the focus (or the window when nothing has it).
        if (isTab(key) && widget == (focus ? focus : widget->window())) {
            settle(widget->window());
            break;
        }
        // Home and End, which a scroll area leaves alone, on one that is a stop.
        auto* area = qobject_cast<QScrollArea*>(widget);
        if (area && area == focus && area->property(kSettled).toBool() &&
            key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            const auto action = key->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                           : QAbstractSlider::SliderToMaximum;
            area->verticalScrollBar()->triggerAction(action);
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TabStops::settle(QWidget* window) {
    // Innermost first, so an outer area sees whether an inner one became a stop.
    const QList<QScrollArea*> areas = window->findChildren<QScrollArea*>();
    for (QScrollArea* area : std::views::reverse(areas)) {
        if (!area->property(kSettled).toBool())
            continue;
        const Qt::FocusPolicy policy =
            area->isVisible() && scrollsByItself(area) ? Qt::StrongFocus : Qt::ClickFocus;
        if (area->focusPolicy() != policy)
            area->setFocusPolicy(policy);
    }
    ReadingOrder::apply(window);
}
