/*
 * Polls the application's focus widget for up to kEventWaitMs until it is a shown, enabled,
 * Tab-reachable control other than `leaving`.
 */
#include "support/KeysLanding.h"

#include "support/Waiting.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

QWidget* waitForTheKeys(const QPointer<QWidget>& leaving) {
    const auto landed = [&leaving] {
        const QWidget* w = QApplication::focusWidget();
        // Once `leaving` is deleted the QPointer compares as null, so it never blocks a match.
        return w && w != leaving && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    return QTest::qWaitFor(landed, kEventWaitMs) ? QApplication::focusWidget() : nullptr;
}

} // namespace testsupport
