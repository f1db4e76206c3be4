/*
 * Builds the account-creation page and runs its registration request. Four fields sit in a card.
 * Enter moves focus from name to e-mail, phone and password, and Enter in the password field or
 * the button starts signup. signup validates, sends the trimmed values to AuthService and waits
 * for both LoginScreen's minimum busy time and the result. On success it pops to the first page;
 * on failure it shows the returned message. The "Log in" link pops only this page.
 */
#include "presentation/screens/auth/SignupScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/auth/AuthCard.h"
#include "presentation/screens/auth/AuthHeader.h"
#include "presentation/screens/auth/AuthLinkRow.h"
#include "presentation/screens/auth/AuthScaffold.h"
#include "presentation/screens/auth/AuthValidators.h"
#include "presentation/screens/auth/BusyButton.h"
#include "presentation/screens/auth/LoginScreen.h"
#include "presentation/screens/auth/PasswordField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

SignupScreen::SignupScreen(AuthService& auth, QWidget* parent, TimerFactory makeTimer)
    : QWidget(parent)
    , m_auth(auth)
    , m_makeTimer(std::move(makeTimer)) {
    setObjectName(QStringLiteral("signupScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* header = new AuthHeader(QStringLiteral("Create your account"),
                                  QStringLiteral("Set up Quillora for your shop in a minute."), content);
    column->addWidget(header);

    auto* card = new AuthCard(content);
    m_name = new LabeledField(QStringLiteral("Full name"), QStringLiteral("Your name"));
    m_name->setObjectName(QStringLiteral("signupName"));
    m_name->setValidator(&AuthValidators::required);
    m_email = new LabeledField(QStringLiteral("Email"), QStringLiteral("you@yourshop.in"),
                               Qt::ImhEmailCharactersOnly);
    m_email->setObjectName(QStringLiteral("signupEmail"));
    m_email->setValidator(&AuthValidators::email);
    m_phone = new LabeledField(QStringLiteral("Phone (optional)"), QStringLiteral("Mobile number"),
                               Qt::ImhDialableCharactersOnly);
    m_phone->setObjectName(QStringLiteral("signupPhone"));
    m_password = new PasswordField(QStringLiteral("Password"), QStringLiteral("At least 8 characters"),
                                   &AuthValidators::password, [this] { spawn(this, signup()); });
    m_password->setObjectName(QStringLiteral("signupPassword"));
    // Enter in an earlier field moves on to the next one.
    const LabeledField* order[] = {m_name, m_email, m_phone, m_password};
    for (int i = 0; i < 3; ++i) {
        // Enter in the phone field, for example, focuses the password field's editor.
        QWidget* next = order[i + 1]->editor();
        connect(order[i]->lineEdit(), &QLineEdit::returnPressed, this, [next] { next->setFocus(); });
    }
    // The static_cast gives the initializer list one element type, since m_password is a
    // PasswordField*.
    for (LabeledField* f : {m_name, m_email, m_phone, static_cast<LabeledField*>(m_password)})
        card->addWidget(f);
    card->addSpacing(4);
    m_submit = new BusyButton(
        QStringLiteral("Create account"), [this] { spawn(this, signup()); }, card);
    m_submit->setObjectName(QStringLiteral("signupSubmit"));
    card->addWidget(m_submit);
    column->addWidget(card);

    auto* links = new AuthLinkRow(
        QStringLiteral("Already have an account? "), QStringLiteral("Log in"), [this] { backToLogin(); },
        content);
    links->link()->setObjectName(QStringLiteral("loginLink"));
    column->addWidget(links);

    AuthScaffold::install(this, content, header);
    setFocusProxy(m_name);
}

QCoro::Task<> SignupScreen::signup() {
    if (m_busy)
        co_return;
    // Phone is left out of the check because it is optional and has no validator.
    if (!LabeledField::validateAll({m_name, m_email, m_password}))
        co_return;
    setBusy(true);
    QPointer<SignupScreen> self(this);
    // Every value is trimmed except the password, where surrounding spaces count as characters.
    QCoro::Task<std::optional<QString>> request = m_auth.registerUser({.email = m_email->text().trimmed(),
                                                                       .name = m_name->text().trimmed(),
                                                                       .password = m_password->text(),
                                                                       .phone = m_phone->text().trimmed()});
    // Starting the request before the wait lets the two overlap. Reusing LoginScreen::kMinBusyMs
    // makes both pages hold the ring for the same least time.
    co_await waitFor(m_makeTimer, std::chrono::milliseconds(LoginScreen::kMinBusyMs));
    const std::optional<QString> outcome = co_await request;
    // As in login, the page may be destroyed, or already taken off the navigator, once the sign-up
    // succeeds.
    if (!self || !Navigator::of(self))
        co_return;
    self->setBusy(false);
    Navigator* nav = Navigator::of(self);
    if (!outcome) {
        // nullopt means the account was made. This page and any other pushed page are removed, so
        // the first page, which the root gate controls, is shown.
        nav->popUntilFirst();
        co_return;
    }
    // Otherwise the string is an error. It replaces any message already shown.
    nav->messages()->hideCurrent();
    nav->messages()->show(*outcome);
}

void SignupScreen::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setBusy(busy);
}

void SignupScreen::backToLogin() {
    // Only this page is removed, which shows the login page it was pushed above.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}
