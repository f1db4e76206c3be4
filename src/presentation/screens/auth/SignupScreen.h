#pragma once

#include "core/Timer.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AuthService;
class BusyButton;
class LabeledField;
class PasswordField;

// The account-creation page, pushed above the login page. A successful sign-up stores the token in
// AuthService; the page then closes every page above the first so the root gate shows the main shell.
class SignupScreen : public QWidget {
    Q_OBJECT
public:
    // `makeTimer` makes the timer of the least busy time (tests pass testsupport::ManualTimers).
    explicit SignupScreen(AuthService& auth, QWidget* parent = nullptr,
                          TimerFactory makeTimer = makePreciseTimer);

    // Validates and creates the account; does nothing while a request is out.
    QCoro::Task<> signup();

private:
    void setBusy(bool busy);
    void backToLogin();

    AuthService& m_auth;
    TimerFactory m_makeTimer;
    LabeledField* m_name;
    LabeledField* m_email;
    LabeledField* m_phone;
    PasswordField* m_password;
    BusyButton* m_submit;
    bool m_busy = false;
};
