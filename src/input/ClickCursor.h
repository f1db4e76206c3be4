#pragma once

#include <QObject>

// Gives every clickable standard control (buttons, check boxes, radios, combo boxes, tabs, sliders)
// the hand cursor as it is polished, so screens never have to remember it.
class ClickCursor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
