#pragma once

#include <QObject>

// Keeps the Tab chain to controls that show the focus ring: a plain scroll area, which would be a stop
// with nothing to mark, is taken out of it (the keys that scroll it still reach it from the controls
// inside). Installed once on the application.
class TabStops : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
