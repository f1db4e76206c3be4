#pragma once

#include <QPoint>
#include <QStringList>

#include <Qt>

class QAbstractScrollArea;
class QWidget;

// Screen tests click through the window. QTest::mouseClick(widget, ...) hands the event straight to
// that widget, so it never asks Qt which widget lies under the pointer; a control that a real mouse
// cannot reach (covered, or inside a parent that hides its children from the mouse) would still pass.
// These helpers send the event to the widget's top-level window at the widget's position instead, and
// Qt's own hit-testing picks the receiver.
namespace testsupport {

// A click at `pos` in `widget` (its centre when omitted), delivered through its top-level window.
// The window must be shown. Scrolls the widget into view when it lies in a scroll area.
void clickThroughWindow(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                        QPoint pos = QPoint(-1, -1));

// `taps` quick clicks at `pos` in `widget` (its centre when omitted), delivered through its top-level
// window as the platform delivers a real mouse's: each press well within the double-click time of the
// last, so Qt makes every second press a double click, as for a chemist tapping a stepper fast.
void quickTapsThroughWindow(QWidget* widget, int taps, QPoint pos = QPoint(-1, -1));

// A drag with the left button from `from` to `to` in `widget`, delivered through its top-level window
// as press, a few moves on the way and release. The window must be shown.
void dragThroughWindow(QWidget* widget, QPoint from, QPoint to);

// One turn of the mouse wheel by `notches` (positive: away from the user, which scrolls up) with the
// pointer at `pos` in `widget` (its centre when omitted), delivered through its top-level window as the
// platform delivers a real one, so Qt picks the receiver and offers the turn to its parents when it
// does not want it. The window must be shown; nothing is scrolled into view first.
void wheelThroughWindow(QWidget* widget, int notches, QPoint pos = QPoint(-1, -1));

// Shows `field` towards the middle of the scroll area `area`, then turns the wheel one notch
// over the field through the window: down when the page can go further down, else up. Answers how far
// the page moved (0 when the turn did not scroll it).
int wheelOverField(QWidget* field, QAbstractScrollArea* area);

// True when a press at the centre of `widget`, sent through its window, is delivered to `widget` or to one
// of its children (which passes on what it does not want). The press and its release are swallowed, so
// nothing runs.
[[nodiscard]] bool pressReaches(QWidget* widget);

// Every visible, enabled button (switches and rows included) under `root` that a press through the
// window does not reach (buttons set transparent for the mouse are left out), named by object name, text or
// class; empty when all are reachable.
[[nodiscard]] QStringList unreachableControls(QWidget* root);

} // namespace testsupport
