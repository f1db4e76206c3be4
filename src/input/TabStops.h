#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

// Keeps the Tab chain to stops that show the focus ring and answer their keys. A scroll area that holds
// controls is no stop of its own: Tab goes on to the controls in it, and the keys that scroll it reach
// it from them. A scroll area of text alone (the sign-in page's side pane) that has something to scroll
// is a stop: it shows the ring and scrolls with the arrows, Page Up, Page Down, Home and End. Whether an
// area holds a control and has something to scroll changes with its page and its size, so it is settled
// afresh for every area of the window as Tab or Shift+Tab looks for the next stop. So is the chain
// itself: it follows the window's reading order (ReadingOrder), whatever order its controls were made
// in. Installed once on the application.
class TabStops : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

    // Whether `area` is a Tab stop of its own now: it holds no control that is one and has something
    // to scroll.
    [[nodiscard]] static bool scrollsByItself(const QScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void settle(QWidget* window);
};
