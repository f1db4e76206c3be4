#pragma once

#include "core/Timer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class Navigator;
struct AppServices;

// Chooses the first page of the window: the introduction until it has been finished, then the login page
// while no session token is present, then the main shell. It decides again whenever the settings or the
// sign-in service notify, and replaces the navigator's first page (closing whatever is open above it) only
// when the choice changes, so the shell keeps its state across profile refreshes.
//
//     RootGate gate(*window.navigator(), services);   // shows the right page at once
class RootGate : public QObject {
    Q_OBJECT
public:
    enum class Screen { Onboarding, Login, Shell };
    using ShellFactory = std::function<QWidget*(AppServices&)>;

    // Shown (until dismissed) when a sign-in lands on a computer whose credential store refused the
    // token.
    static inline const QString kSessionNotKept =
        QStringLiteral("You are signed in. This computer has no password store, so Quillora cannot keep "
                       "you signed in: it will ask for your password again the next time it starts.");

    // `services.settings` and `services.auth` must be set. Without a factory the gate makes the app's
    // main shell (makeShell). `signInTimers` makes the timers of the sign-in pages' least busy time (the
    // pages' own precise timers when empty).
    RootGate(Navigator& navigator, AppServices& services, ShellFactory shell = {},
             TimerFactory signInTimers = {}, QObject* parent = nullptr);

    [[nodiscard]] static Screen screenFor(bool onboarded, bool signedIn);
    // The one place the signed-in page is made.
    [[nodiscard]] static QWidget* makeShell(AppServices& services);

    [[nodiscard]] Screen current() const { return m_current; }
    [[nodiscard]] QWidget* currentPage() const { return m_page; }

    // Shows the page for the services' current state when it differs from the one shown.
    void refresh();

Q_SIGNALS:
    void screenChanged(RootGate::Screen screen);

private:
    [[nodiscard]] QWidget* build(Screen screen);

    Navigator& m_navigator;
    AppServices& m_services;
    ShellFactory m_shell;
    TimerFactory m_signInTimers;
    Screen m_current = Screen::Onboarding;
    QPointer<QWidget> m_page;
};
