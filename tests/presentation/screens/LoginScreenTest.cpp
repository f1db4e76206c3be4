/*
 * Tests the login page as the navigator's root. The page validates on submit and after that as the
 * user types. It sends a trimmed address with the exact password and shows a busy ring for a least
 * time. Enter moves on or submits, held keys included. The subtitle follows the session state, the
 * brand pane depends on width, colours follow the theme, and an eye button toggles the password.
 * Links push other pages and every control takes a click. open takes a TimerFactory, so
 * ManualTimers can replace the precise default and the test can fire the least-busy timer itself.
 */
#include "presentation/screens/auth/LoginScreen.h"

#include "AuthScreenFixture.h"

#include "presentation/screens/auth/AuthHeader.h"
#include "presentation/screens/auth/AuthPitch.h"
#include "presentation/screens/auth/BusyButton.h"
#include "presentation/screens/auth/PasswordField.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/AwaitTask.h"
#include "support/KeyHold.h"
#include "support/ManualTimers.h"
#include "support/QtPrinters.h"
#include "theme/AppTheme.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class LoginScreenTest : public AuthScreenFixture {
protected:
    LoginScreen* open(TimerFactory makeTimer = makePreciseTimer) {
        // The page is made without a parent; showRoot hands it to the navigator as the root.
        auto* page = new LoginScreen(*auth, nullptr, std::move(makeTimer));
        showRoot(page);
        return page;
    }
    LabeledField* email() const { return find<LabeledField>("loginEmail"); }
    PasswordField* password() const { return find<PasswordField>("loginPassword"); }
    BusyButton* submit() const { return find<BusyButton>("loginSubmit"); }
    QString subtitle() const { return find<PlainLabel>("authSubtitle")->text(); }
};

} // namespace

TEST_F(LoginScreenTest, ValidatesOnSubmitOnlyAndSendsNothingWhenRejected) {
    struct Case {
        QString email;
        QString password;
        QString emailError;
        QString passwordError;
    };
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("Enter your email"), QStringLiteral("Required")},
        {QStringLiteral("   "), QStringLiteral("pw"), QStringLiteral("Enter your email"), QString()},
        {QStringLiteral("asha@shop"), QStringLiteral("pw"), QStringLiteral("Enter a valid email"), QString()},
        {QStringLiteral("as ha@shop.in"), QStringLiteral("pw"), QStringLiteral("Enter a valid email"),
         QString()},
        {QStringLiteral("asha@shop.in"), QStringLiteral("    "), QString(), QStringLiteral("Required")},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
        email()->setText(c.email);
        password()->setText(c.password);
        // Setting text programmatically shows no error before the first submit.
        EXPECT_EQ(email()->errorText(), QString()) << "no validation while typing";
        click(submit());
        EXPECT_EQ(email()->errorText(), c.emailError);
        EXPECT_EQ(password()->errorText(), c.passwordError);
        // A rejected form never makes the button busy.
        EXPECT_FALSE(submit()->isBusy());
        // A request would have been sent at once.
        EXPECT_EQ(ApiClient::openExchanges(), 0);
        // Clear the messages for the next case.
        email()->setText(QStringLiteral("asha@shop.in"));
        password()->setText(QStringLiteral("x"));
        email()->validate();
        password()->validate();
    }
    EXPECT_EQ(requestCount("POST", "/auth/login"), 0u);
}

TEST_F(LoginScreenTest, AnErrorFollowsTheTextOnceShown) {
    open();
    click(submit());
    ASSERT_EQ(email()->errorText(), QStringLiteral("Enter your email"));
    email()->lineEdit()->setFocus();
    // After a submit has shown the error, it is recomputed on each keystroke: "asha@shop" is
    // invalid until ".in" completes it.
    QTest::keyClicks(email()->lineEdit(), QStringLiteral("asha@shop"));
    EXPECT_EQ(email()->errorText(), QStringLiteral("Enter a valid email"));
    QTest::keyClicks(email()->lineEdit(), QStringLiteral(".in"));
    EXPECT_EQ(email()->errorText(), QString());
    // On to the password: nothing stale is left under the address.
    testsupport::clickThroughWindow(password()->lineEdit());
    EXPECT_EQ(email()->errorText(), QString());
    // The password's error from the first submit stays until text is typed into that field.
    EXPECT_EQ(password()->errorText(), QStringLiteral("Required"));
    QTest::keyClicks(password()->lineEdit(), QStringLiteral("pw"));
    EXPECT_EQ(password()->errorText(), QString());
}

TEST_F(LoginScreenTest, SendsTrimmedEmailAndExactPasswordAndShowsTheFailureAfterTheRing) {
    server.on("POST", "/auth/login", FakeReply::json(401, {{"message", "Invalid email or password"}}));
    testsupport::ManualTimers timers;
    // With manual timers no real timer runs, so the ring's least time ends only when the test
    // fires it.
    open(timers.factory());
    email()->setText(QStringLiteral("  asha@shop.in  "));
    password()->setText(QStringLiteral(" pass word "));
    click(submit());
    EXPECT_TRUE(submit()->isBusy());
    EXPECT_FALSE(submit()->isEnabled());
    EXPECT_TRUE(submit()->ring()->isVisible());
    // The label is blanked while the ring is shown.
    EXPECT_EQ(submit()->text(), QString());
    // The answer comes at once; the ring stays for its least time all the same.
    ASSERT_TRUE(waitUntil([&] { return requestCount("POST", "/auth/login") == 1u; }));
    ASSERT_TRUE(testsupport::answerOpenRequests());
    // Exactly one timer is made for the submit: single-shot, with the least busy time as its
    // interval.
    ASSERT_EQ(timers.count(), 1u);
    EXPECT_EQ(timers.at(0).interval(), std::chrono::milliseconds(LoginScreen::kMinBusyMs));
    EXPECT_TRUE(timers.at(0).isSingleShot());
    EXPECT_TRUE(submit()->isBusy());
    // The 401 reply is already in, but the page stays busy and holds back the message until the
    // timer fires.
    EXPECT_EQ(barText(), QString());
    ASSERT_TRUE(timers.at(0).fire());
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("Invalid email or password"));
    EXPECT_TRUE(submit()->isEnabled());
    EXPECT_EQ(submit()->text(), QStringLiteral("Log in"));
    const auto sent = server.requestsTo("POST", "/auth/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["email"], "asha@shop.in");
    EXPECT_EQ(sent[0].json()["password"], " pass word ");
    // Nothing typed is lost.
    EXPECT_EQ(email()->text(), QStringLiteral("  asha@shop.in  "));
    EXPECT_EQ(password()->text(), QStringLiteral(" pass word "));
    EXPECT_FALSE(auth->isLoggedIn());
}

// Qt's coarse timers may fire up to 5 % early; the ring's least time is a floor.
TEST_F(LoginScreenTest, TheLeastBusyTimeUsesATimerThatNeverFiresEarly) {
    const std::unique_ptr<Timer> timer = makePreciseTimer();
    // The default factory must hand out a QtTimer, or the cast yields null and the check stops
    // here.
    const auto* qt = dynamic_cast<const QtTimer*>(timer.get());
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->timerType(), Qt::PreciseTimer);
}

TEST_F(LoginScreenTest, TwoQuickPressesAndEnterDuringTheRequestSendOneRequest) {
    server.on("POST", "/auth/login", FakeReply::json(401, {{"message", "No"}}).after(150ms));
    open();
    email()->setText(QStringLiteral("asha@shop.in"));
    password()->setText(QStringLiteral("secret"));
    click(submit());
    // The second click and the Enter come while the button is busy, and neither sends another
    // request.
    click(submit());
    QTest::keyClick(password()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    // A second request would have been sent with its press; every one sent has its answer now.
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(requestCount("POST", "/auth/login"), 1u);
}

TEST_F(LoginScreenTest, EnterInThePasswordFieldSubmitsAndInTheEmailFieldMovesOn) {
    server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "tok-1"}, {"user", userJson()}}));
    open();
    email()->setText(QStringLiteral("asha@shop.in"));
    // Enter in the address field only moves focus; the login request count stays at zero.
    QTest::keyClick(email()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(password()->lineEdit()->hasFocus());
    EXPECT_EQ(requestCount("POST", "/auth/login"), 0u);
    password()->setText(QStringLiteral("secret"));
    QTest::keyClick(password()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return auth->isLoggedIn(); }));
    EXPECT_EQ(auth->token(), QStringLiteral("tok-1"));
    // The page does not navigate itself: that is the root gate's work.
    EXPECT_EQ(nav->depth(), 1);
}

// A held Enter comes as X11 sends it: the press, repeated release and press pairs (some not marked as
// repeats), then the release. In the e-mail field it moves on to the password once and does not submit
// the form; in the password field a wrong password is sent once, though the page is ready again well
// before the key is let go.
TEST_F(LoginScreenTest, AHeldEnterMovesOnOnceAndSendsOneRequest) {
    server.on("POST", "/auth/login", FakeReply::json(401, {{"message", "Invalid email or password"}}));
    open();
    QWindow* shown = window->windowHandle();
    // Passed to holdKey. It handles pending events, then waits for the 401 to land while the key
    // is still held.
    const auto settle = [this] {
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    };
    for (const auto marks : {testsupport::Repeats::Marked, testsupport::Repeats::SomeUnmarked}) {
        SCOPED_TRACE(marks == testsupport::Repeats::Marked ? "marked repeats" : "some unmarked");
        // The same page is used for both passes, so the count is measured from this pass's start.
        const size_t sent = requestCount("POST", "/auth/login");
        email()->setText(QStringLiteral("asha@shop.in"));
        // An empty password means a stray submit would show "Required", which the check below
        // would catch.
        password()->setText(QString());
        // Tab focus is the reason given here, as when the user moves in by keyboard.
        email()->lineEdit()->setFocus(Qt::TabFocusReason);
        testsupport::holdKey(shown, Qt::Key_Return, 12, marks, settle);
        EXPECT_TRUE(password()->lineEdit()->hasFocus());
        EXPECT_EQ(password()->errorText(), QString()) << "the empty password was not submitted";
        EXPECT_EQ(requestCount("POST", "/auth/login"), sent);

        password()->setText(QStringLiteral("wrong-password"));
        testsupport::holdKey(shown, Qt::Key_Return, 12, marks, settle);
        // The held Enter in the password field adds exactly one request on each pass.
        EXPECT_EQ(requestCount("POST", "/auth/login"), sent + 1);
        EXPECT_EQ(barText(), QStringLiteral("Invalid email or password"));
        EXPECT_FALSE(auth->isLoggedIn());
    }
}

// Two quick presses (let go between them) are two: the first moves on from the e-mail, the second signs
// in.
TEST_F(LoginScreenTest, TwoQuickPressesMoveOnFromTheEmailThenSubmit) {
    server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "tok-1"}, {"user", userJson()}}));
    open();
    email()->setText(QStringLiteral("asha@shop.in"));
    password()->setText(QStringLiteral("secret"));
    email()->lineEdit()->setFocus(Qt::TabFocusReason);
    // The Enter key is tapped twice with a release between, unlike a hold.
    testsupport::tapKey(window->windowHandle(), Qt::Key_Return, 2, 70, 150);
    ASSERT_TRUE(waitUntil([&] { return auth->isLoggedIn(); }));
    EXPECT_EQ(requestCount("POST", "/auth/login"), 1u);
}

TEST_F(LoginScreenTest, SubtitleFollowsTheSession) {
    server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "tok-1"}, {"user", userJson()}}));
    open();
    EXPECT_EQ(subtitle(), QStringLiteral("Log in to your Quillora account"));
    EXPECT_EQ(email()->text(), QString());

    ASSERT_EQ(testsupport::awaitTask(auth->login(QStringLiteral("asha@shop.in"), QStringLiteral("pw"))),
              std::nullopt);
    // Rejecting the current token turns the subtitle into the expired-session text.
    testsupport::awaitTask(auth->sessionRejected(QStringLiteral("tok-1")));
    EXPECT_EQ(subtitle(), QStringLiteral("Your session has expired. Please log in again."));

    // A switch of account wins over an expired session, and fills the address of the page already
    // shown as well as of a newly made one; an address the user typed stays.
    testsupport::awaitTask(auth->signInAgainAs(QStringLiteral("old@shop.in")));
    EXPECT_EQ(subtitle(),
              QStringLiteral("Log in as old@shop.in to upload the changes saved on this device."));
    EXPECT_EQ(email()->text(), QStringLiteral("old@shop.in"));
    // An address the page itself filled in is replaced by the next switch.
    testsupport::awaitTask(auth->signInAgainAs(QStringLiteral("older@shop.in")));
    EXPECT_EQ(email()->text(), QStringLiteral("older@shop.in"));
    email()->setText(QStringLiteral("me@shop.in"));
    // Once the user has typed an address, a later switch leaves it alone.
    testsupport::awaitTask(auth->signInAgainAs(QStringLiteral("old@shop.in")));
    EXPECT_EQ(email()->text(), QStringLiteral("me@shop.in"));
    // A newly made root page takes the pending address at once, and subtitleFor gives the same
    // text straight from the service.
    open();
    EXPECT_EQ(email()->text(), QStringLiteral("old@shop.in"));
    EXPECT_EQ(LoginScreen::subtitleFor(*auth),
              QStringLiteral("Log in as old@shop.in to upload the changes saved on this device."));
}

TEST_F(LoginScreenTest, BrandPaneFrom900PixelsAndBrandRowBelow) {
    open();
    struct Case {
        int width;
        bool pane;
    };
    // The pane appears at 900 pixels and up: 899 and 420 show the brand row instead, while 900 and
    // 1280 show the pane. The title shows at every width.
    for (const Case c : {Case{899, false}, Case{900, true}, Case{1280, true}, Case{420, false}}) {
        SCOPED_TRACE(c.width);
        resize(c.width);
        EXPECT_EQ(find<AuthPitch>("authPitch")->isVisible(), c.pane);
        EXPECT_EQ(find<QWidget>("authBrandRow")->isVisible(), !c.pane);
        EXPECT_TRUE(find<QWidget>("authTitle")->isVisible());
    }
}

// The desktop changes its colour scheme while the sign-in page is shown: the texts on the page take the
// new page colour's ink.
TEST_F(LoginScreenTest, TextsOnThePageFollowAThemeChangedWhileShown) {
    open();
    resize(1280);
    // Looks for a label by its exact text under the login page and returns a marker string when
    // none is found, so a missing text fails the comparison.
    const auto colourOf = [this](const QString& text) {
        for (const PlainLabel* label : find<QWidget>("loginScreen")->findChildren<PlainLabel*>())
            if (label->text() == text)
                return label->palette().color(QPalette::WindowText).name();
        return QStringLiteral("<no such text>");
    };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        // The theme is switched after the page is built, and events are then handled so the change
        // reaches the labels.
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QApplication::processEvents();
        EXPECT_EQ(colourOf(QStringLiteral("Welcome back")),
                  dark ? QColor(Qt::white).name() : AppTheme::ink.name());
        EXPECT_EQ(colourOf(QStringLiteral("New to Quillora? ")),
                  dark ? AppTheme::onNavyMuted.name() : AppTheme::muted.name());
    }
}

TEST_F(LoginScreenTest, EyeButtonShowsAndHidesThePassword) {
    open();
    PasswordField* field = password();
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->eyeAction()->toolTip(), QStringLiteral("Show password"));
    field->eyeAction()->trigger();
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field->eyeAction()->toolTip(), QStringLiteral("Hide password"));
    field->eyeAction()->trigger();
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginScreenTest, LinksPushFullPagesAndStayUsableWhileBusy) {
    // The reply is delayed 300 ms so the links are used while the login request is still out.
    server.on("POST", "/auth/login", FakeReply::json(401, {{"message", "No"}}).after(300ms));
    open();
    email()->setText(QStringLiteral("asha@shop.in"));
    password()->setText(QStringLiteral("secret"));
    click(submit());
    click(find<QPushButton>("forgotPasswordLink"));
    ASSERT_EQ(nav->depth(), 2);
    // The pushed page comes in as a full page, not as some other kind of route.
    EXPECT_EQ(nav->topKind(), RouteKind::Page);
    EXPECT_EQ(nav->topPage()->objectName(), QStringLiteral("forgotPasswordScreen"));
    click(find<QPushButton>("backToLogin"));
    ASSERT_EQ(nav->depth(), 1);
    click(find<QPushButton>("signupLink"));
    ASSERT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->topPage()->objectName(), QStringLiteral("signupScreen"));
    // The answer to the sign-in arrives while the sign-up page covers the login page.
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("No"));
}

TEST_F(LoginScreenTest, OpensWithTheCaretInTheEmailFieldAndEveryButtonTakesAClick) {
    resize(1280);
    LoginScreen* page = open();
    // Once the page is shown, the caret is in the address editor.
    EXPECT_EQ(QApplication::focusWidget(), email()->lineEdit());
    // An empty list means every control on the page was reached by a click.
    EXPECT_EQ(testsupport::unreachableControls(page), QStringList());
}
