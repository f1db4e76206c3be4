/*
 * Keeps the navigator's first page in step with the settings and sign-in state. Each change signal
 * calls refresh(), which maps onboarding and sign-in to one of three screens and builds a new page
 * only when that screen differs. Missing factories fall back to makeShell and to precise timers. A
 * sign-in made from the login page, on a computer that could not keep the session, adds a one-time
 * message bar.
 */
#include "app/RootGate.h"

#include "presentation/AppServices.h"
#include "presentation/screens/auth/LoginScreen.h"
#include "presentation/screens/onboarding/OnboardingScreen.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"
#include "services/SettingsService.h"

RootGate::RootGate(Navigator& navigator, AppServices& services, ShellFactory shell, TimerFactory signInTimers,
                   QObject* parent)
    : QObject(parent)
    , m_navigator(navigator)
    , m_services(services)
    , m_shell(shell ? std::move(shell) : ShellFactory(&RootGate::makeShell))
    , m_signInTimers(signInTimers ? std::move(signInTimers) : TimerFactory(&makePreciseTimer)) {
    connect(services.settings, &SettingsService::changed, this, &RootGate::refresh);
    connect(services.auth, &AuthService::changed, this, &RootGate::refresh);
    // Called here so a page shows as soon as the gate exists; m_page starts null, so the early
    // return cannot skip this first build.
    refresh();
}

RootGate::Screen RootGate::screenFor(bool onboarded, bool signedIn) {
    if (!onboarded)
        return Screen::Onboarding;
    return signedIn ? Screen::Shell : Screen::Login;
}

QWidget* RootGate::makeShell(AppServices& services) {
    return new MainShell(*services.auth, *services.stock, *services.settings, *services.sync,
                         *services.screens, *services.clock);
}

void RootGate::refresh() {
    const Screen wanted = screenFor(m_services.settings->onboarded(), m_services.auth->isLoggedIn());
    // m_page is a QPointer, so a page destroyed elsewhere reads as null and forces a rebuild even
    // when the screen is unchanged.
    if (m_page && wanted == m_current)
        return;
    // Only a move from a shown login page to the shell counts as a sign-in; starting already
    // signed in goes straight to the shell with no page before it, so no message.
    const bool signedInHere = m_page && m_current == Screen::Login && wanted == Screen::Shell;
    m_current = wanted;
    m_page = build(wanted);
    m_navigator.setRoot(m_page);
    // Said once, as the sign-in lands: the log alone would leave the user asked for the password at
    // every start without knowing why.
    if (signedInHere && !m_services.auth->sessionKept()) {
        if (MessageBars* bars = m_navigator.messages())
            bars->show(kSessionNotKept, MessageBars::Action{QStringLiteral("OK"), {}});
    }
    Q_EMIT screenChanged(wanted);
}

QWidget* RootGate::build(Screen screen) {
    switch (screen) {
    case Screen::Onboarding: {
        auto* page = new OnboardingScreen(*m_services.settings);
        // When the choice could not be stored, the field is set all the same; move on for this run.
        connect(page, &OnboardingScreen::finishNotStored, this, &RootGate::refresh);
        return page;
    }
    case Screen::Login:
        return new LoginScreen(*m_services.auth, nullptr, m_signInTimers);
    case Screen::Shell:
        return m_shell(m_services);
    }
    return nullptr;
}
