#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QKeyEvent;

// Return and the keypad's Enter press the focused push-like button as Space does: a kit button, a chip,
// a link, a search result, a tile or a dialog's push button. A chemist who reaches a control with Tab
// presses Enter. The button goes down on the press and acts on the release, as with Space.
//
// A check box or a radio button (or a button checked as one of a group) keeps Qt's own keys: Enter there
// goes on to the dialog around it, which presses its default button (Qt's print dialog prints). Text
// fields keep their own Enter too (a search's submit, a barcode look-up, signing in, moving on to the
// next field).
//
// One Enter, one action: from a press that puts a button down, or that a one-line field takes, until the
// key is let go, the key's auto-repeats go nowhere, wherever the focus has gone meanwhile (a held Return
// on "Log out" once went on to submit the empty sign-in form that the log out showed; one in the sign-in
// e-mail field moved on to the password and submitted it). A key let go and pressed again is a new
// press, however soon. Installed once on the application.
class EnterPress : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one filter on the application; later calls do nothing.
    static void install();

    // Whether Enter presses `button`: a push-like button, not a check box, a radio button or a button
    // checked as one of a group.
    [[nodiscard]] static bool presses(const QAbstractButton* button);

    // `press` has acted on the control it reached (a list opened its row): its key's auto-repeats go
    // nowhere until it is let go, as those of an Enter that pressed a button.
    static void holdAfter(const QKeyEvent& press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hold(const QKeyEvent& press, QAbstractButton* down);
    // Whether `key`, of the key held, belongs to its hold and goes nowhere; its first release lets the
    // button act.
    bool holds(const QKeyEvent* key);
    void act();
    void forget();

    // The key held since its press put a button down or acted (0: none), that press's time stamp,
    // whether a marked repeat of it came, the button (if any), and the time stamp of the key's last release
    // once it was held long enough to repeat.
    int m_held = 0;
    quint64 m_pressedAt = 0;
    bool m_repeated = false;
    QPointer<QAbstractButton> m_down;
    std::optional<quint64> m_releasedAt;
};
