/*
 * Checks that a freshly shown main window has its title and default size, and that its frame sits
 * centred on the screen's available area within two pixels each way.
 */
#include "app/MainWindow.h"

#include <QScreen>

#include <gtest/gtest.h>

TEST(MainWindowTest, OpensTitledAtItsDefaultSizeCentred) {
    MainWindow window;
    window.showCentred();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillora"));
    EXPECT_EQ(window.size(), QSize(1180, 680));
    const QRect available = window.screen()->availableGeometry();
    const QPoint centre = window.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - available.center().x()), 2);
    EXPECT_LE(std::abs(centre.y() - available.center().y()), 2);
}
