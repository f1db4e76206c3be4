/*
 * Sets up a 3 px busy line with no text. The 0..0 range gives QProgressBar its endless busy look,
 * and keepPlace keeps the line's room in the layout while hidden.
 */
#include "presentation/widgets/ThinProgress.h"

ThinProgress::ThinProgress(const QString& objectName, bool keepPlace, QWidget* parent)
    : QProgressBar(parent) {
    setObjectName(objectName);
    setRange(0, 0);
    setTextVisible(false);
    setFixedHeight(3);
    if (keepPlace) {
        QSizePolicy keep = sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        setSizePolicy(keep);
    }
}
