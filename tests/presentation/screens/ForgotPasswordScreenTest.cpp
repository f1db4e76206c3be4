/*
 * Drives the two-stage forgot-password page sitting on top of the login page. SetUp makes the
 * login page the root and clicks its link, so every test starts at depth 2 with the reset page on
 * top. The first stage sends only the e-mail. A successful answer sets codeSent and shows the
 * code, the new-password field and resend. A successful reset pops back to the login page. Each
 * test sets the fake server's reply with server.on before the click that sends the request.
 */
#include "presentation/screens/auth/ForgotPasswordScreen.h"

#include "AuthScreenFixture.h"

#include "presentation/screens/auth/BusyButton.h"
#include "presentation/screens/auth/LabeledCodeField.h"
#include "presentation/screens/auth/LoginScreen.h"
#include "presentation/screens/auth/PasswordField.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/KeyHold.h"

#include <QPushButton>
#include <QWindow>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The bar text expected once a code request succeeds.
const QString kCodeSent = QStringLiteral("If that email exists, a 6-digit reset code has been sent.");

class ForgotPasswordScreenTest : public AuthScreenFixture {
protected:
    void SetUp() override {
        AuthScreenFixture::SetUp();
        showRoot(new LoginScreen(*auth));
        click(find<QPushButton>("forgotPasswordLink"));
        // A fatal failure here ends SetUp, and the test body is then skipped.
        ASSERT_EQ(nav->depth(), 2);
        page = qobject_cast<ForgotPasswordScreen*>(nav->topPage());
        ASSERT_NE(page, nullptr);
    }
    LabeledField* email() const { return find<LabeledField>("resetEmail"); }
    LabeledCodeField* code() const { return find<LabeledCodeField>("resetCode"); }
    PasswordField* password() const { return find<PasswordField>("resetPassword"); }
    BusyButton* submit() const { return find<BusyButton>("resetSubmit"); }
    QPushButton* resend() const { return find<QPushButton>("resendCode"); }
    // The search is limited to the page because the login page, still alive beneath it, has a
    // label with the same name.
    QString subtitle() const { return page->findChild<PlainLabel*>(QStringLiteral("authSubtitle"))->text(); }

    // Takes the page into its second stage with a successful reply. The address is padded with
    // spaces so tests can check that the request trims it.
    void reachSecondStage() {
        server.on("POST", "/auth/forgot-password", FakeReply::json(200, {{"message", "sent"}}));
        email()->setText(QStringLiteral(" asha@shop.in "));
        click(submit());
        // The page must both show the second stage and have its button idle before the tests go
        // on.
        ASSERT_TRUE(waitUntil([&] { return page->codeSent() && !submit()->isBusy(); }));
    }

    ForgotPasswordScreen* page = nullptr;
};

} // namespace

TEST_F(ForgotPasswordScreenTest, FirstStageAsksOnlyForTheEmail) {
    EXPECT_EQ(subtitle(), QStringLiteral("We will email you a 6-digit reset code"));
    EXPECT_EQ(submit()->text(), QStringLiteral("Send reset code"));
    EXPECT_FALSE(code()->isVisible());
    EXPECT_FALSE(password()->isVisible());
    EXPECT_FALSE(resend()->isVisible());
    click(submit());
    EXPECT_EQ(email()->errorText(), QStringLiteral("Enter your email"));
    // A request would have been sent at once.
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(requestCount("POST", "/auth/forgot-password"), 0u);
}

TEST_F(ForgotPasswordScreenTest, ACodeRequestThatFailsStaysInTheFirstStage) {
    server.on("POST", "/auth/forgot-password", FakeReply::json(429, {{"message", "Too many requests."}}));
    click(submit());
    // The first submit with an empty address shows the error and sends nothing.
    EXPECT_EQ(email()->errorText(), QStringLiteral("Enter your email"));
    email()->setText(QStringLiteral("asha@shop.in"));
    click(submit());
    // The button goes busy at once, before the reply arrives.
    EXPECT_TRUE(submit()->isBusy());
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("Too many requests."));
    // The earlier error does not stay under an address that is now right.
    EXPECT_EQ(email()->errorText(), QString());
    EXPECT_FALSE(page->codeSent());
    EXPECT_TRUE(email()->editor()->isEnabled());
    EXPECT_EQ(submit()->text(), QStringLiteral("Send reset code"));
}

// A held Enter in the e-mail field asks for one code, though the failure is in before the key is let go.
TEST_F(ForgotPasswordScreenTest, AHeldEnterInTheEmailAsksOnce) {
    server.on("POST", "/auth/forgot-password", FakeReply::json(429, {{"message", "Too many requests."}}));
    email()->setText(QStringLiteral("asha@shop.in"));
    email()->lineEdit()->setFocus(Qt::TabFocusReason);
    testsupport::holdKey(window->windowHandle(), Qt::Key_Return, 12, testsupport::Repeats::SomeUnmarked,
                         [this] {
                             QApplication::processEvents();
                             ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
                         });
    EXPECT_EQ(requestCount("POST", "/auth/forgot-password"), 1u);
    EXPECT_EQ(barText(), QStringLiteral("Too many requests."));
}

TEST_F(ForgotPasswordScreenTest, ASentCodeOpensTheSecondStage) {
    reachSecondStage();
    EXPECT_EQ(barText(), kCodeSent);
    // The request carries the trimmed address.
    EXPECT_EQ(server.requestsTo("POST", "/auth/forgot-password").at(0).json()["email"], "asha@shop.in");
    EXPECT_EQ(subtitle(), QStringLiteral("Enter the code we emailed you and pick a new password"));
    EXPECT_FALSE(email()->editor()->isEnabled());
    EXPECT_TRUE(code()->isVisible());
    EXPECT_TRUE(password()->isVisible());
    EXPECT_TRUE(resend()->isVisible());
    EXPECT_EQ(submit()->text(), QStringLiteral("Reset password"));
    EXPECT_EQ(password()->lineEdit()->placeholderText(), QStringLiteral("At least 8 characters"));
}

TEST_F(ForgotPasswordScreenTest, CodeFieldTakesSixDigitsOnly) {
    reachSecondStage();
    // Non-digits are dropped and input stops at six digits: "12a3-4 5678" keeps 1,2,3,4,5,6 and
    // loses 7 and 8.
    type(code()->lineEdit(), QStringLiteral("12a3-4 5678"));
    EXPECT_EQ(code()->text(), QStringLiteral("123456"));
    // Retyping gives five digits and a seven-character password, and both fail validation on
    // submit.
    type(code()->lineEdit(), QStringLiteral("12345"));
    type(password()->lineEdit(), QStringLiteral("1234567"));
    click(submit());
    EXPECT_EQ(code()->errorText(), QStringLiteral("Enter the 6-digit code"));
    EXPECT_EQ(password()->errorText(), QStringLiteral("At least 8 characters"));
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(requestCount("POST", "/auth/reset-password"), 0u);
}

TEST_F(ForgotPasswordScreenTest, ResendNeedsOnlyTheEmailAndAFailureKeepsTheSecondStage) {
    reachSecondStage();
    // A 500 reply with no message should show the page's own fallback text.
    server.on("POST", "/auth/forgot-password", FakeReply::json(500, Json::object()));
    click(resend());
    // Resend is disabled while its request is out.
    EXPECT_FALSE(resend()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    // Two requests in all: the one from reachSecondStage and this resend.
    EXPECT_EQ(requestCount("POST", "/auth/forgot-password"), 2u);
    EXPECT_EQ(barText(), QStringLiteral("Could not send reset code."));
    EXPECT_TRUE(page->codeSent());
    // Resend validates only the e-mail, so the empty code field gets no error.
    EXPECT_EQ(code()->errorText(), QString());
    EXPECT_TRUE(resend()->isEnabled());
}

TEST_F(ForgotPasswordScreenTest, EnterInTheNewPasswordDoesNotSubmit) {
    reachSecondStage();
    type(code()->lineEdit(), QStringLiteral("123456"));
    type(password()->lineEdit(), QStringLiteral("newsecret"));
    // Enter in the new-password field leaves the submit button idle and sends nothing.
    QTest::keyClick(password()->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(submit()->isBusy());
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(requestCount("POST", "/auth/reset-password"), 0u);
}

TEST_F(ForgotPasswordScreenTest, AFailedResetKeepsWhatWasTyped) {
    reachSecondStage();
    server.on("POST", "/auth/reset-password",
              FakeReply::json(422, {{"message", "Invalid or expired code."}}));
    type(code()->lineEdit(), QStringLiteral("654321"));
    type(password()->lineEdit(), QStringLiteral("new secret"));
    click(submit());
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("Invalid or expired code."));
    // A 422 reply leaves both typed values in place and keeps the reset page open.
    EXPECT_EQ(code()->text(), QStringLiteral("654321"));
    EXPECT_EQ(password()->text(), QStringLiteral("new secret"));
    EXPECT_EQ(nav->depth(), 2);
}

TEST_F(ForgotPasswordScreenTest, ASuccessfulResetReturnsToTheLoginPageAsItWasLeft) {
    // Step back to type into the login page first, then reopen the reset page.
    click(find<QPushButton>("backToLogin"));
    find<LabeledField>("loginEmail")->setText(QStringLiteral("typed@before.in"));
    click(find<QPushButton>("forgotPasswordLink"));
    page = qobject_cast<ForgotPasswordScreen*>(nav->topPage());
    ASSERT_NE(page, nullptr);
    reachSecondStage();
    server.on("POST", "/auth/reset-password", FakeReply::json(200, {{"message", "ok"}}));
    // The leading space in the code is trimmed away: " 123456" is sent as "123456". The password
    // is sent exactly as typed, spaces included.
    type(code()->lineEdit(), QStringLiteral(" 123456"));
    type(password()->lineEdit(), QStringLiteral(" new pass "));
    click(submit());
    ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
    const auto sent = server.requestsTo("POST", "/auth/reset-password");
    ASSERT_EQ(sent.size(), 1u);
    // The address comes from the first stage, even though that field is disabled by now.
    EXPECT_EQ(sent[0].json()["email"], "asha@shop.in");
    EXPECT_EQ(sent[0].json()["code"], "123456");
    EXPECT_EQ(sent[0].json()["password"], " new pass ");
    // The reset bar waits behind the "code sent" bar still showing, then shows over the login page.
    nav->messages()->hideCurrent();
    EXPECT_EQ(barText(), QStringLiteral("Password reset. Please log in."));
    EXPECT_EQ(find<LabeledField>("loginEmail")->text(), QStringLiteral("typed@before.in"));
    // A reset does not sign in; the user still has to log in.
    EXPECT_FALSE(auth->isLoggedIn());
}

TEST_F(ForgotPasswordScreenTest, AnAnswerAfterThePageClosedIsDropped) {
    // The reply is delayed 200 ms so the page can be closed while its request is still out.
    server.on("POST", "/auth/forgot-password", FakeReply::json(200, Json::object()).after(200ms));
    email()->setText(QStringLiteral("asha@shop.in"));
    click(submit());
    click(find<QPushButton>("backToLogin"));
    EXPECT_EQ(nav->depth(), 1);
    // Answering the request after the page has closed must not put its text on the bar.
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(barText(), QString());
}
