#include "input/ActiveWindowSync.h"

#include "support/KeyHold.h"
#include "support/Waiting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// What a file dialog closed by Enter on its typed name does under X11: the completion list is still
// open when the dialog goes and the window system gives the keys back to the main window, a change Qt
// passes over while a popup is open. Once the list is gone, the main window is the active one again,
// with the focus on the button that opened the dialog, and Tab moves on from it.
TEST(ActiveWindowSyncTest, TheWindowGivenTheKeysWhileAPopupWasOpenIsActiveOnceItCloses) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* open = new QPushButton(QStringLiteral("Add bills"));
    auto* next = new QPushButton(QStringLiteral("Type a bill instead"));
    column->addWidget(open);
    column->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    open->setFocus(Qt::TabFocusReason);

    QLineEdit dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* completions = new QWidget(&dialog, Qt::Popup);
    completions->resize(200, 40);
    completions->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == completions->windowHandle(); },
                                testsupport::kEventWaitMs));

    testsupport::giveKeysTo(window.windowHandle());
    ASSERT_NE(QApplication::activeWindow(), &window) << "Qt passes over it while the popup is open";
    dialog.hide();
    completions->hide();

    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, testsupport::kEventWaitMs));
    EXPECT_EQ(QApplication::focusWidget(), open);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
}
