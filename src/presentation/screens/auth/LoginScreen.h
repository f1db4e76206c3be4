#pragma once

#include "core/Timer.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AuthHeader;
class AuthService;
class BusyButton;
class LabeledField;
class PasswordField;

// The sign-in page that the root gate shows while onboarding is done and no token is present. It never
// opens the main shell itself: a successful sign-in stores the token in AuthService, which notifies, and
// the gate swaps the page. "Forgot password?" and the sign-up link push their pages above this one.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // The least time the button shows its progress ring, so a quick failure does not flicker.
    static constexpr int kMinBusyMs = 300;

    // `makeTimer` makes the timer of the least busy time (tests pass testsupport::ManualTimers).
    explicit LoginScreen(AuthService& auth, QWidget* parent = nullptr,
                         TimerFactory makeTimer = makePreciseTimer);

    // The subtitle for the sign-in service's current state.
    [[nodiscard]] static QString subtitleFor(const AuthService& auth);

    // Validates and signs in; does nothing while a request is out.
    QCoro::Task<> login();

private:
    // Fills the e-mail to sign in again with, unless the user has typed one.
    void fillEmail();
    void setBusy(bool busy);
    void openForgotPassword();
    void openSignup();

    AuthService& m_auth;
    TimerFactory m_makeTimer;
    AuthHeader* m_header;
    LabeledField* m_email;
    PasswordField* m_password;
    BusyButton* m_submit;
    bool m_busy = false;
    // The address this page filled in itself.
    QString m_filledEmail;
};
