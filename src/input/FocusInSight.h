#pragma once

#include <QObject>

// A control that gets the focus by the keyboard or from the program (a page that opens on a field, a
// section that hands the focus on after a change) is scrolled into view in every scroll area around it,
// also when those are nested, so the focus is never out of sight. Scrolled once at once and once more
// when the layouts posted meanwhile have run, since a control just shown has its place only then. A
// click focuses what is already in view, and a window that comes back to the front keeps its scroll.
// Installed once on the application.
class FocusInSight : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
