#pragma once

#include "ListEnd.h"

#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/RowKeys.h"
#include "support/KeyHold.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// For screen tests of a list whose rows open a page on a click, or have buttons of their own: the keyboard
// goes through it as through every such list.
namespace testsupport {

// The stop of the current row of `list` that the keyboard stands on (RowButtons::Stop::id), once the ring
// is seen round it and nowhere else on the row: round the button, or round the whole row for
// RowButtons::kWholeRow (so also on a row without buttons). Nothing when the ring is not seen there.
inline std::optional<int> ringedStop(QAbstractItemView& list) {
    const auto* keys = list.findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly);
    const int row = list.currentIndex().row();
    if (!keys || row < 0)
        return std::nullopt;
    const std::optional<RowButtons::Stop> stop = keys->currentStop();
    if (stop && stop->id != RowButtons::kWholeRow) {
        if (boxShowsRing(list, stop->rect) && !rowShowsRing(list, row))
            return stop->id;
        return std::nullopt;
    }
    return rowShowsRing(list, row) ? std::optional<int>(RowButtons::kWholeRow) : std::nullopt;
}

// What a page shows: its kind, its name and the words of its labels, enough to tell the page of one row
// from that of another.
inline QString pageWords(const QWidget* page) {
    if (!page)
        return {};
    QStringList words{QString::fromLatin1(page->metaObject()->className()), page->objectName()};
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            words << label->text();
    }
    return words.join(u'|');
}

// Goes through `list`, a list of a page under `nav` whose rows open a page on a click, by the keyboard:
// Tab from the stop before it comes in on a row wholly in sight, which shows the ring; Down moves the
// ring to the next row; Enter and then Space open what a click on that row opens (`describe` tells the
// pages apart), each once; a key held down with its repeats, some of them unmarked as X11 sends them
// under load, opens it once. Every page opened is closed again, which gives the focus back to the list.
// `settle` lets what the screen posted run.
inline void goThroughRowsByKeys(QAbstractItemView& list, Navigator& nav, const std::function<void()>& settle,
                                const std::function<QString(const QWidget*)>& describe = pageWords) {
    QWindow* window = list.window()->windowHandle();
    const int depth = nav.depth();
    const auto opened = [&] {
        return QTest::qWaitFor([&] { return nav.depth() > depth; }, kEventWaitMs);
    };
    const auto closeAndComeBack = [&] {
        nav.popRoute(nav.topPage());
        settle();
        ASSERT_EQ(nav.depth(), depth);
        ASSERT_EQ(QApplication::focusWidget(), &list) << "back on the list after the page closed";
    };

    QWidget* before = list.previousInFocusChain();
    while (before != &list &&
           !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    ASSERT_NE(before, &list);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Tab);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &list) << "Tab from " << before->objectName().toStdString();
    const int first = list.currentIndex().row();
    ASSERT_GE(first, 0);
    EXPECT_TRUE(rowWhollyInSight(list, first)) << first;
    EXPECT_TRUE(rowShowsRing(list, first)) << first;

    int row = first;
    if (first + 1 < list.model()->rowCount(list.rootIndex())) {
        QTest::keyClick(window, Qt::Key_Down);
        settle();
        row = first + 1;
        ASSERT_EQ(list.currentIndex().row(), row);
        EXPECT_TRUE(rowWhollyInSight(list, row));
        EXPECT_TRUE(rowShowsRing(list, row));
        EXPECT_FALSE(rowShowsRing(list, first));
    }

    clickThroughWindow(list.viewport(), Qt::LeftButton, rowArea(list, row).center());
    ASSERT_TRUE(opened());
    settle();
    const QString byClick = describe(nav.topPage());
    closeAndComeBack();
    ASSERT_EQ(list.currentIndex().row(), row);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Enter");
        QTest::keyClick(window, key);
        ASSERT_TRUE(opened());
        settle();
        EXPECT_EQ(nav.depth(), depth + 1);
        EXPECT_EQ(describe(nav.topPage()), byClick);
        closeAndComeBack();
    }

    holdKey(window, Qt::Key_Return, 12, Repeats::SomeUnmarked, settle);
    ASSERT_TRUE(opened());
    settle();
    EXPECT_EQ(nav.depth(), depth + 1) << "a held Enter opened more than once";
    EXPECT_EQ(describe(nav.topPage()), byClick);
    closeAndComeBack();
}

// For a paged list whose rows open a page, and which reads its first page anew when that page closes
// and its later pages by itself until it stands where it was left: End goes to the last row read, and
// at the end of a page brings the next one, until no page is left; Up twice; Enter opens the row; Escape
// closes its page (the back button, for a full page). The list comes back at its end, the keyboard on
// the same row (`idOf` names the rows), wholly in sight and ringed, and Up goes on from there. `settle`
// waits until no page is loading and what the screen posted has run.
inline void keyboardRowComesBackWithTheList(QAbstractItemView& list, Navigator& nav,
                                            const std::function<bool()>& settle,
                                            const std::function<QString(int)>& idOf) {
    QWindow* window = list.window()->windowHandle();
    const int depth = nav.depth();
    list.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(settle());
    int rows = 0;
    while (rows != list.model()->rowCount(list.rootIndex())) {
        rows = list.model()->rowCount(list.rootIndex());
        QTest::keyClick(window, Qt::Key_End);
        ASSERT_TRUE(settle());
        ASSERT_EQ(list.currentIndex().row(), rows - 1);
    }
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Up);
    const int row = rows - 3;
    ASSERT_EQ(list.currentIndex().row(), row);
    const QString id = idOf(row);

    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav.depth() > depth; }, kEventWaitMs));
    ASSERT_TRUE(settle());
    if (nav.topKind() == RouteKind::Page)
        nav.popRoute(nav.topPage());
    else
        QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_EQ(nav.depth(), depth);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list.model()->rowCount(list.rootIndex()) == rows; }, kEventWaitMs));
    ASSERT_TRUE(settle());

    ASSERT_EQ(QApplication::focusWidget(), &list) << "back on the list after the page closed";
    const QScrollBar* bar = list.verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()) << "the list stands at its end";
    ASSERT_EQ(list.currentIndex().row(), row);
    EXPECT_EQ(idOf(list.currentIndex().row()), id);
    EXPECT_TRUE(rowWhollyInSight(list, row));
    EXPECT_TRUE(rowShowsRing(list, row));
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_EQ(list.currentIndex().row(), row - 1);
    EXPECT_TRUE(rowWhollyInSight(list, row - 1));
    EXPECT_TRUE(rowShowsRing(list, row - 1));
}

} // namespace testsupport
