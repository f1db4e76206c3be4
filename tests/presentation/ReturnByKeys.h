#pragma once

#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "support/Waiting.h"

#include <QListView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

// For screen tests of the pages that open a return: one unit of the first line sent back by the keys, as
// a chemist does it.
namespace testsupport {

// Enter on `opener` opens the return page, Enter on its line steps the quantity to 1, Enter on the note
// button makes the note, which takes the return page's place, and Escape closes the note. `topPage` names
// the page on top of the navigator.
inline void returnOneByTheKeys(QWidget* opener, const std::function<QWidget*()>& topPage) {
    ASSERT_NE(opener, nullptr);
    QWindow* window = opener->window()->windowHandle();
    opener->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ReturnScreen*>(topPage()) != nullptr; }, kEventWaitMs));
    auto* returning = qobject_cast<ReturnScreen*>(topPage());
    returning->linesView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_EQ(returning->draft().lines().at(0).qty, 1);
    returning->findChild<QWidget*>(QStringLiteral("makeNote"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<NoteDetailScreen*>(topPage()) != nullptr; }, kEventWaitMs));
    QTest::keyClick(window, Qt::Key_Escape);
}

} // namespace testsupport
