// The reference of the cold-start measurement (bench/start_ratio.sh): an empty Qt Widgets window of
// the main window's size that ends the process right after its first frame, as the host program
// does with QUILLORA_EXIT_AFTER_FIRST_FRAME=1.

#include "FirstFrameExit.h"
#include "common/WindowGeometry.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(WindowGeometry::kSize.width, WindowGeometry::kSize.height);
    new FirstFrameExit(window);
    window.show();
    return QApplication::exec();
}
