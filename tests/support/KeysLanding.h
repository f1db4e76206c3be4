#pragma once

#include <QPointer>
#include <QWidget>

namespace testsupport {

// Waits until the keys rest on a control again after a step that took them from their own (its page read
// anew, its row removed): a shown, enabled widget that Tab stops at, other than `leaving`, the control the
// step takes away (held from before the step, as it may be deleted meanwhile). The navigator places the
// keys a turn or two of the event loop after such a step, and until then its route, or nothing, has them;
// so a test checks where they went at once, and one that went wrong fails then, not after the whole wait.
// Returns that control, nullptr when none came to have them.
//
//     const QPointer<QWidget> remove = QApplication::focusWidget();
//     QTest::keyClick(window, Qt::Key_Return);
//     EXPECT_EQ(testsupport::waitForTheKeys(remove), nextCardsRemove);
[[nodiscard]] QWidget* waitForTheKeys(const QPointer<QWidget>& leaving = {});

} // namespace testsupport
