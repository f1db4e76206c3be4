#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class AuthHeader;
class AuthService;
class BusyButton;
class LabeledCodeField;
class LabeledField;
class PasswordField;
class QPushButton;

// Password reset with an e-mailed code, on one page in two stages: first the e-mail address, for which
// the server sends a 6-digit code; then the code and a new password. Pushed above the login page, it
// closes itself after a successful reset and never signs the user in.
class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(AuthService& auth, QWidget* parent = nullptr);

    [[nodiscard]] bool codeSent() const { return m_codeSent; }

    // Asks for a code for the e-mail address (the main button at first, "Resend code" later).
    QCoro::Task<> sendCode();
    // Sets the new password with the code (the main button once a code was sent).
    QCoro::Task<> reset();

private:
    void setBusy(bool busy);
    void refresh();
    void backToLogin();

    AuthService& m_auth;
    AuthHeader* m_header;
    LabeledField* m_email;
    LabeledCodeField* m_code;
    PasswordField* m_password;
    BusyButton* m_submit;
    QPushButton* m_resend;
    bool m_busy = false;
    bool m_codeSent = false;
};
