#include "app/MainWindow.h"

#include <QScreen>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quillora"));
    resize(kDefaultWidth, kDefaultHeight);
}

void MainWindow::showCentred() {
    if (QScreen* s = screen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}
