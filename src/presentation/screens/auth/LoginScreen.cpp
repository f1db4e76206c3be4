/*
 * Builds the sign-in page and runs its sign-in request. The constructor lays out a header, a card
 * with the e-mail and password fields, the forgot-password link, the submit button and a sign-up
 * link. It then keeps the subtitle and the pre-filled e-mail in step with AuthService's changed
 * signal. login validates the fields, marks the page busy and starts the request. It waits for
 * both a minimum busy time and the result, and only a failure leaves a visible trace, in the
 * message bars. The forgot-password and sign-up pages open by pushing onto the nearest Navigator
 * and get the same AuthService.
 */
#include "presentation/screens/auth/LoginScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/auth/AuthCard.h"
#include "presentation/screens/auth/AuthHeader.h"
#include "presentation/screens/auth/AuthLinkRow.h"
#include "presentation/screens/auth/AuthScaffold.h"
#include "presentation/screens/auth/AuthValidators.h"
#include "presentation/screens/auth/BusyButton.h"
#include "presentation/screens/auth/ForgotPasswordScreen.h"
#include "presentation/screens/auth/PasswordField.h"
#include "presentation/screens/auth/SignupScreen.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

LoginScreen::LoginScreen(AuthService& auth, QWidget* parent, TimerFactory makeTimer)
    : QWidget(parent)
    , m_auth(auth)
    , m_makeTimer(std::move(makeTimer)) {
    setObjectName(QStringLiteral("loginScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    m_header = new AuthHeader(QStringLiteral("Welcome back"), subtitleFor(auth), content);
    column->addWidget(m_header);

    auto* card = new AuthCard(content);
    m_email = new LabeledField(QStringLiteral("Email"), QStringLiteral("you@yourshop.in"),
                               Qt::ImhEmailCharactersOnly);
    m_email->setObjectName(QStringLiteral("loginEmail"));
    m_email->setValidator(&AuthValidators::email);
    fillEmail();
    card->addWidget(m_email);

    m_password = new PasswordField(QStringLiteral("Password"), QStringLiteral("Your password"),
                                   &AuthValidators::required, [this] { spawn(this, login()); });
    m_password->setObjectName(QStringLiteral("loginPassword"));
    card->addWidget(m_password);
    // Enter in the e-mail field moves on to the password rather than sending a half-filled form.
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });

    auto* forgot = new QPushButton(QStringLiteral("Forgot password?"), card);
    forgot->setObjectName(QStringLiteral("forgotPasswordLink"));
    forgot->setProperty("kind", QStringLiteral("text"));
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setStyleSheet(QStringLiteral("padding: 4px 8px;"));
    connect(forgot, &QPushButton::clicked, this, &LoginScreen::openForgotPassword);
    card->addWidget(forgot, Qt::AlignRight);

    m_submit = new BusyButton(
        QStringLiteral("Log in"), [this] { spawn(this, login()); }, card);
    m_submit->setObjectName(QStringLiteral("loginSubmit"));
    card->addWidget(m_submit);
    column->addWidget(card);

    auto* links = new AuthLinkRow(
        QStringLiteral("New to Quillora? "), QStringLiteral("Create an account"), [this] { openSignup(); },
        content);
    links->link()->setObjectName(QStringLiteral("signupLink"));
    column->addWidget(links);

    AuthScaffold::install(this, content, m_header);

    // A later sign-out can set an address to sign in again with while this page stays up, so both
    // the subtitle and the e-mail field are refreshed on every change.
    connect(&auth, &AuthService::changed, this, [this] {
        m_header->setSubtitle(subtitleFor(m_auth));
        fillEmail();
    });
    setFocusProxy(m_email);
}

// The sign-in-again address comes before the expired-session notice. With neither, the plain
// greeting is used.
QString LoginScreen::subtitleFor(const AuthService& auth) {
    if (const auto& email = auth.signInAgainEmail())
        return QStringLiteral("Log in as ") + *email +
               QStringLiteral(" to upload the changes saved on this device.");
    if (auth.sessionExpired())
        return QStringLiteral("Your session has expired. Please log in again.");
    return QStringLiteral("Log in to your Quillora account");
}

QCoro::Task<> LoginScreen::login() {
    if (m_busy)
        co_return;
    if (!LabeledField::validateAll({m_email, m_password}))
        co_return;
    setBusy(true);
    // The QPointer becomes null if the page is destroyed while the coroutine is suspended, which a
    // raw this could not show after the co_awaits.
    QPointer<LoginScreen> self(this);
    // The request is started before the wait, so the minimum busy time and the call run together.
    // For example, a 100 ms failure still shows the ring for 300 ms, while a 2 s call waits only
    // for itself.
    QCoro::Task<std::optional<QString>> request = m_auth.login(m_email->text().trimmed(), m_password->text());
    co_await waitFor(m_makeTimer, std::chrono::milliseconds(kMinBusyMs));
    const std::optional<QString> outcome = co_await request;
    // The gate replaces this page on success, so it may be gone or already taken off the navigator.
    if (!self || !Navigator::of(self))
        co_return;
    self->setBusy(false);
    // A returned string is an error message. nullopt means success, which needs nothing here
    // because AuthService's notification lets the gate swap the page.
    if (outcome) {
        if (MessageBars* bars = MessageBars::of(self)) {
            // The current message is hidden first, so a new failure replaces any message still on
            // screen.
            bars->hideCurrent();
            bars->show(*outcome);
        }
    }
}

void LoginScreen::fillEmail() {
    // The address to sign in again with may be set after this page was made (the sign-out that
    // comes first shows it); an address the user typed stays.
    const std::optional<QString>& wanted = m_auth.signInAgainEmail();
    // Stop when there is no address, or when it is the one already filled.
    if (!wanted || *wanted == m_filledEmail)
        return;
    const QString shown = m_email->text();
    if (!shown.isEmpty() && shown != m_filledEmail)
        return;
    m_filledEmail = *wanted;
    m_email->setText(m_filledEmail);
}

void LoginScreen::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setBusy(busy);
}

void LoginScreen::openForgotPassword() {
    // Without a Navigator, for example before the page is placed, the link does nothing.
    if (Navigator* nav = Navigator::of(this))
        spawn(nav, nav->push({new ForgotPasswordScreen(m_auth), RouteKind::Page}));
}

void LoginScreen::openSignup() {
    // The sign-up page gets the same timer factory, so a test that drives this page's busy time
    // with manual timers drives that page's too.
    if (Navigator* nav = Navigator::of(this))
        spawn(nav, nav->push({new SignupScreen(m_auth, nullptr, m_makeTimer), RouteKind::Page}));
}
