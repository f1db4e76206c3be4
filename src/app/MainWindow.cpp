/*
 * Sets up the window with a navigator holding an empty first page, at the default size.
 */
#include "app/MainWindow.h"

#include "presentation/widgets/Navigator.h"

#include <QScreen>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_navigator(new Navigator(this)) {
    setWindowTitle(QStringLiteral("Quillora"));
    setCentralWidget(m_navigator);
    m_navigator->setRoot(new QWidget);
    resize(kDefaultWidth, kDefaultHeight);
}

void MainWindow::showCentred() {
    if (QScreen* s = screen()) {
        // A frame of the window's size is centred on the available area; 1180 by 680 on 1920 by
        // 1080 lands at 370, 200.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}
