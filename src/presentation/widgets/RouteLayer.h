#pragma once

#include "presentation/widgets/Route.h"

#include <QWidget>

class Navigator;

// One route on the navigator's stack, as large as the navigator: a full page, or a barrier with the
// route's box (dialog, sub-page or sheet) on it. Keeps Tab inside itself, with the window's message bar
// as its last stop while the route is on top, and closes itself on Escape when it is a dialog on top. A
// box never reaches past the window: it follows its page's size up to the room there is, and a dialog or
// sheet page taller than that scrolls inside it.
class RouteLayer : public QWidget {
    Q_OBJECT
public:
    RouteLayer(const Route& route, Navigator* navigator);

    [[nodiscard]] QWidget* page() const { return m_page; }
    [[nodiscard]] RouteKind kind() const { return m_kind; }
    // The box the page lays itself out in (the layer itself for a full page).
    [[nodiscard]] QWidget* box() const { return m_box; }
    [[nodiscard]] bool isOpaque() const { return m_kind == RouteKind::Page; }
    [[nodiscard]] QRect boxGeometry() const;

    void relayout();
    // Leaves the bottom `room` pixels of the window to the message bar: a page or a sheet lays its
    // content out above them, a dialog's box ends above them.
    void setBottomRoom(int room);
    // Names the part of a full page that leaves the message bar its room, when that is not the whole page
    // (the shell's navigation rail keeps the window's height, its content column stops above the bar).
    // `holder` lays its content out with no margins of its own.
    static void setRoomHolder(QWidget* page, QWidget* holder);
    // Focuses the control the page opens on (FocusChoice::forPage) and returns it, or focuses the layer
    // itself and returns nullptr when there is none; `anyControl` as there.
    QWidget* focusFirst(bool anyControl = true);
    // Tab (`next`) or Shift+Tab from the control that has the focus, round the route's controls in
    // reading order and then the message bar's action while it shows one and the route is on top.
    bool focusNextPrevChild(bool next) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The height the page asks for at this width.
    [[nodiscard]] int wantedHeight(int width) const;
    // The message bar's action when it is the last stop of this route's round.
    [[nodiscard]] QWidget* barStop() const;

    Navigator* m_navigator;
    QWidget* m_page;
    QWidget* m_box;
    RouteKind m_kind;
    int m_maxWidth;
    int m_maxHeightPercent;
    int m_room = 0;
    bool m_relayoutQueued = false;
    QList<QWidget*> m_cornerGuards;
};
