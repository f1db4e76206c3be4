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
// until the action is pressed or the bar is hidden. An action that took the keys gives them back as its
// bar goes: to the control on top that had them before.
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
    // Marks a bar along the bottom of a page (its main buttons): while it shows on the top page, the
    // message bars stand above it instead of covering it.
    static void keepClear(QWidget* footer);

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

    // Places the bar at the bottom of the host and above its other children.
    void relayout();
    [[nodiscard]] MessageBar* bar() const { return m_bar; }

private:
    struct Message {
        QString text;
        std::chrono::milliseconds duration;
        Action action;
    };

    void enqueue(Message message);
    void showNext();

    std::deque<Message> m_queue;
    bool m_showing = false;
    std::function<void()> m_currentAction;
    QWidget* m_host;
    MessageBar* m_bar;
    QTimer* m_timer;
};
