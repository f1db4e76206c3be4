#include "support/WindowClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

namespace {

// Brings `widget` into the viewport of every scroll area around it.
void scrollIntoView(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(widget, 0, 0);
    }
    QApplication::processEvents();
}

// Where `pos` of `widget` lies in the window that receives the click.
QPoint inWindow(QWidget* widget, QPoint pos) {
    return widget->mapTo(widget->window(), pos);
}

// Notes the first widget that a press is delivered to (the one Qt's hit-testing picked) and swallows
// the press and its release, so no control acts on them.
class PressCatcher : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!object->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!receiver)
                receiver = static_cast<QWidget*>(object);
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
        }
    }
    QPointer<QWidget> receiver;
};

QString nameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().isEmpty())
        return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
               button->text() + u'"';
    if (!widget->accessibleName().isEmpty())
        return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
               widget->accessibleName() + u'"';
    return QString::fromLatin1(widget->metaObject()->className());
}

} // namespace

void clickThroughWindow(QWidget* widget, Qt::MouseButton button, QPoint pos) {
    scrollIntoView(widget);
    QWindow* window = widget->window()->windowHandle();
    Q_ASSERT_X(window, "clickThroughWindow", "the widget's window is not shown");
    const QPoint at = inWindow(widget, pos == QPoint(-1, -1) ? widget->rect().center() : pos);
    QTest::mouseClick(window, button, {}, at);
    QApplication::processEvents();
}

void quickTapsThroughWindow(QWidget* widget, int taps, QPoint pos) {
    QWindow* window = widget->window()->windowHandle();
    Q_ASSERT_X(window, "quickTapsThroughWindow", "the widget's window is not shown");
    const QPoint at = inWindow(widget, pos == QPoint(-1, -1) ? widget->rect().center() : pos);
    const QPoint global = window->mapToGlobal(at);
    // Far past QTest's own timestamps, so the first press never pairs with one of its clicks.
    static ulong time = 1'000'000'000;
    time += 10'000;
    for (int i = 0; i < taps; ++i) {
        QWindowSystemInterface::handleMouseEvent(window, time, at, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(window, time + 30, at, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease);
        QWindowSystemInterface::flushWindowSystemEvents();
        QApplication::processEvents();
        time += 120;
    }
}

void dragThroughWindow(QWidget* widget, QPoint from, QPoint to) {
    QWindow* window = widget->window()->windowHandle();
    Q_ASSERT_X(window, "dragThroughWindow", "the widget's window is not shown");
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(widget, from));
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(window, inWindow(widget, from + (to - from) * i / kSteps));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(widget, to));
    QApplication::processEvents();
}

void wheelThroughWindow(QWidget* widget, int notches, QPoint pos) {
    QWindow* window = widget->window()->windowHandle();
    Q_ASSERT_X(window, "wheelThroughWindow", "the widget's window is not shown");
    const QPoint at = inWindow(widget, pos == QPoint(-1, -1) ? widget->rect().center() : pos);
    // QTest has no wheel: the event goes in where the platform puts it, so it arrives as a real
    // (spontaneous) one, which Qt passes on to the parents of a receiver that ignores it.
    QWindowSystemInterface::handleWheelEvent(window, at, window->mapToGlobal(at), QPoint(),
                                             QPoint(0, 120 * notches));
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
}

int wheelOverField(QWidget* field, QAbstractScrollArea* area) {
    // What the last focus change still brings into view comes first.
    QApplication::processEvents();
    // Towards the middle of the view, clear of bars laid over the page's edges.
    if (auto* scroll = qobject_cast<QScrollArea*>(area))
        scroll->ensureWidgetVisible(field, 0, qMax(0, (area->viewport()->height() - field->height()) / 2));
    QApplication::processEvents();
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    wheelThroughWindow(field, before < bar->maximum() ? -1 : 1);
    return bar->value() - before;
}

bool pressReaches(QWidget* widget) {
    scrollIntoView(widget);
    QWindow* window = widget->window()->windowHandle();
    if (!window)
        return false;
    PressCatcher catcher;
    qApp->installEventFilter(&catcher);
    const QPoint at = inWindow(widget, widget->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
    qApp->removeEventFilter(&catcher);
    // A child under the pointer that does not want the press passes it up to the control.
    return catcher.receiver && (catcher.receiver == widget || widget->isAncestorOf(catcher.receiver));
}

QStringList unreachableControls(QWidget* root) {
    QStringList missed;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // A button made deaf to the mouse (a badge shown as a status line) is not a control.
        if (!button->isVisible() || !button->isEnabled() ||
            button->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        if (!pressReaches(button))
            missed << nameOf(button);
    }
    return missed;
}

} // namespace testsupport
