/*
 * Runs the two-step password reset page. At first only the email field shows, and the button asks
 * the auth service for a code; once a send succeeds, m_codeSent is set, the email is locked, and
 * the code, new password and resend controls appear while the button switches to resetting. m_busy
 * keeps the two requests from overlapping, and refresh rebuilds every control's state from
 * m_codeSent and m_busy, so it must run after either changes. A successful reset shows a notice
 * and pops this route.
 */
#include "presentation/screens/auth/ForgotPasswordScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/auth/AuthCard.h"
#include "presentation/screens/auth/AuthHeader.h"
#include "presentation/screens/auth/AuthLinkRow.h"
#include "presentation/screens/auth/AuthScaffold.h"
#include "presentation/screens/auth/AuthValidators.h"
#include "presentation/screens/auth/BusyButton.h"
#include "presentation/screens/auth/LabeledCodeField.h"
#include "presentation/screens/auth/PasswordField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ForgotPasswordScreen::ForgotPasswordScreen(AuthService& auth, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth) {
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    m_header = new AuthHeader(QStringLiteral("Forgot password"), QString(), content);
    column->addWidget(m_header);

    auto* card = new AuthCard(content);
    m_email = new LabeledField(QStringLiteral("Email"), QStringLiteral("you@yourshop.in"),
                               Qt::ImhEmailCharactersOnly);
    m_email->setObjectName(QStringLiteral("resetEmail"));
    m_email->setValidator(&AuthValidators::email);
    // Enter in the email field sends a code only in the first step.
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!m_codeSent)
            spawn(this, sendCode());
    });
    card->addWidget(m_email);
    m_code = new LabeledCodeField;
    m_code->setObjectName(QStringLiteral("resetCode"));
    card->addWidget(m_code);
    // Enter in the new-password field does not submit: the user reads the code off another screen and
    // a stray Enter must not send a half-typed password.
    m_password = new PasswordField(QStringLiteral("New password"), QStringLiteral("At least 8 characters"),
                                   &AuthValidators::password);
    m_password->setObjectName(QStringLiteral("resetPassword"));
    card->addWidget(m_password);
    // Enter in the code field moves focus to the new password field and submits nothing.
    connect(m_code->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });

    // The button starts with an empty label and no action; refresh sets both for the current step.
    m_submit = new BusyButton(QString(), {}, card);
    m_submit->setObjectName(QStringLiteral("resetSubmit"));
    card->addSpacing(4);
    card->addWidget(m_submit);
    m_resend = new QPushButton(QStringLiteral("Resend code"), card);
    m_resend->setObjectName(QStringLiteral("resendCode"));
    m_resend->setProperty("kind", QStringLiteral("text"));
    m_resend->setCursor(Qt::PointingHandCursor);
    // Resend reuses sendCode, which only checks the email; refresh disables the resend button
    // while a request runs.
    connect(m_resend, &QPushButton::clicked, this, [this] { spawn(this, sendCode()); });
    card->addWidget(m_resend, Qt::AlignHCenter);
    column->addWidget(card);

    auto* links = new AuthLinkRow(
        QString(), QStringLiteral("Back to log in"), [this] { backToLogin(); }, content);
    links->link()->setObjectName(QStringLiteral("backToLogin"));
    column->addWidget(links);

    // The scaffold takes the content column and keeps the header's brand row in step with the
    // layout.
    AuthScaffold::install(this, content, m_header);
    // Focusing the page puts the cursor into the email field.
    setFocusProxy(m_email);
    // The first refresh sets up the first step: its subtitle and button label, with the code,
    // password and resend controls hidden.
    refresh();
}

QCoro::Task<> ForgotPasswordScreen::sendCode() {
    if (m_busy)
        co_return;
    // Only the e-mail decides whether a code is asked for, also when resending with the code and the
    // password still empty.
    // Validating also clears an earlier error once the address is right.
    if (!m_email->validate())
        co_return;
    setBusy(true);
    // The page may close during the wait; the guarded pointer then turns null, so every access
    // after the wait goes through self.
    QPointer<ForgotPasswordScreen> self(this);
    QString email = m_email->text().trimmed();
    // An empty outcome means success; otherwise it holds the message to show.
    const std::optional<QString> outcome = co_await m_auth.forgotPassword(std::move(email));
    // Also stop if the page no longer sits under a navigator, since the message bars are reached
    // through it.
    if (!self || !Navigator::of(self))
        co_return;
    // Only a successful send advances the step; after a failure the email stays editable for
    // another try.
    if (!outcome)
        self->m_codeSent = true;
    self->setBusy(false);
    MessageBars* bars = Navigator::of(self)->messages();
    // The current bar is dismissed, so the new message shows at once instead of waiting behind an
    // older one.
    bars->hideCurrent();
    bars->show(outcome.value_or(QStringLiteral("If that email exists, a 6-digit reset code has been sent.")));
}

QCoro::Task<> ForgotPasswordScreen::reset() {
    if (m_busy)
        co_return;
    // All three fields must pass before anything is sent.
    if (!LabeledField::validateAll({m_email, m_code, m_password}))
        co_return;
    setBusy(true);
    QPointer<ForgotPasswordScreen> self(this);
    // Named before the wait: the compiler mishandles temporaries built inside a co_await expression.
    PasswordReset request{.email = m_email->text().trimmed(),
                          .code = m_code->text().trimmed(),
                          .newPassword = m_password->text()};
    // The new password goes out untrimmed, matching the validator, which counts spaces.
    const std::optional<QString> outcome = co_await m_auth.resetPassword(std::move(request));
    if (!self || !Navigator::of(self))
        co_return;
    // The busy state is cleared first, so the button comes back if the page stays open after an
    // error.
    self->setBusy(false);
    Navigator* nav = Navigator::of(self);
    if (!outcome) {
        // Queued behind a bar still showing, and left over the login page once this page closes.
        nav->messages()->show(QStringLiteral("Password reset. Please log in."));
        nav->popRoute(self);
        co_return;
    }
    // On failure the error replaces any showing bar at once, and the page stays open for a
    // corrected attempt.
    nav->messages()->hideCurrent();
    nav->messages()->show(*outcome);
}

void ForgotPasswordScreen::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

void ForgotPasswordScreen::refresh() {
    m_header->setSubtitle(m_codeSent ? QStringLiteral("Enter the code we emailed you and pick a new password")
                                     : QStringLiteral("We will email you a 6-digit reset code"));
    // Once a code is sent the email can no longer be edited, so the reset goes to the address the
    // code was sent to.
    m_email->editor()->setEnabled(!m_codeSent);
    m_code->setVisible(m_codeSent);
    m_password->setVisible(m_codeSent);
    m_resend->setVisible(m_codeSent);
    m_resend->setEnabled(!m_busy);
    m_submit->setIdleLabel(m_codeSent ? QStringLiteral("Reset password") : QStringLiteral("Send reset code"));
    // The button's action is rebound on each refresh, so a press always runs the request for the
    // current step.
    if (m_codeSent)
        m_submit->setAction([this] { spawn(this, reset()); });
    else
        m_submit->setAction([this] { spawn(this, sendCode()); });
    m_submit->setBusy(m_busy);
}

void ForgotPasswordScreen::backToLogin() {
    // The route is popped only when a navigator holds this page.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}
