#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a value it only passes over. Drop-downs, number, date and time
// fields and sliders take the wheel only while they have keyboard focus; otherwise the wheel goes on
// to what lies under them, so the page scrolls. A wheel turn no longer gives such a field focus
// either (focus comes from a click or Tab). Installed once on the application, so every such field
// gets it, on every screen.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

    // Whether `widget` is a field whose value the wheel changes (the kinds guarded).
    [[nodiscard]] static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
