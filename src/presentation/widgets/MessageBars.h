#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>

class MessageBar;
class QTimer;
class QWidget;

// Transient message bars of one window, shown one at a time at the bottom, each queued behind the one
// showing. A bar without an action goes after its duration (4 s by default); a bar with an action stays
// until the action is pressed or the bar is hidden. The action is the last Tab stop of the route on top
// (RouteLayer), and an action that took the keys gives them back as its bar goes: to the control on top
// that had them before. A bar covers nothing: while it shows, the window's routes leave it the room at
// the bottom (RouteLayer::setBottomRoom), and a focused control that was in sight is kept in sight.
//
//     MessageBars::of(this)->show(tr("Saved"));
//     MessageBars::of(this)->hideCurrent();   // before an error that must be seen at once
//     MessageBars::of(this)->show(tr("Medicine deleted"), {tr("Undo"), [=] { undo(); }});
class MessageBars : public QObject {
    Q_OBJECT
public:
    struct Action {
        QString label;
        std::function<void()> onPressed;
    };

    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    // Shows the bars inside `host` (the navigator), above everything else in it.
    explicit MessageBars(QWidget* host);

    // The bars of the window that shows `widget`, or nullptr when it is on no navigator.
    [[nodiscard]] static MessageBars* of(const QWidget* widget);

    void show(const QString& text, std::chrono::milliseconds duration = kDefaultDuration);
    void show(const QString& text, Action action);
    // Hides the bar being shown; the next queued bar follows.
    void hideCurrent();
    // Hides the bar being shown and drops the queued ones.
    void clear();

    [[nodiscard]] QString currentText() const;
    // Whether the bar shown goes by itself when its duration is over; a bar with an action stays until
    // it is used or hidden.
    [[nodiscard]] bool hidesByItself() const;
    [[nodiscard]] int queuedCount() const { return static_cast<int>(m_queue.size()); }

    // Places the bar at the bottom of the host and above its other children, and leaves it the room.
    void relayout();
    // The height at the bottom of the host that the routes leave to the bar: 0 while none shows.
    [[nodiscard]] int room() const { return m_room; }
    [[nodiscard]] MessageBar* bar() const { return m_bar; }

private:
    struct Message {
        QString text;
        std::chrono::milliseconds duration;
        Action action;
    };

    void enqueue(Message message);
    void showNext();
    void giveRoom(int room);

    std::deque<Message> m_queue;
    bool m_showing = false;
    int m_room = 0;
    std::function<void()> m_currentAction;
    QWidget* m_host;
    MessageBar* m_bar;
    QTimer* m_timer;
};
