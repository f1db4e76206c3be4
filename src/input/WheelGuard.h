#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a value. Over a closed drop-down, a number, date or time field or
// a slider, focused or not, the wheel goes on to what lies under it, so the page scrolls; such a value
// changes by a click, typing or the arrow keys only (a chemist scrolling to "Create bill" once turned a
// chosen 5% into 18% this way). A wheel turn no longer gives such a field focus either (focus comes from
// a click or Tab). Installed once on the application, so every such field gets it, on every screen; an
// open drop-down's list is not such a field and scrolls as usual.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

    // Whether `widget` is a field whose value the wheel would change (the kinds guarded).
    [[nodiscard]] static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
