/*
 * Checks that a shown push button gets the pointing-hand cursor, while a shown scroll bar keeps
 * the plain arrow.
 */
#include "input/ClickCursor.h"

#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

TEST(ClickCursorTest, ClickableControlsShowTheHandAndScrollBarsDoNot) {
    QPushButton button(QStringLiteral("Save"));
    button.show();
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    QScrollBar bar;
    bar.show();
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
}
