/*
 * Drives the sign-up screen through AuthScreenFixture: each test pushes a SignupScreen above a
 * plain root page, fills its four fields through accessors that find widgets by object name, and
 * then acts through clicks or the Return key. The fake server's scripted reply on /auth/register
 * decides the outcome, and the tests read back the recorded requests, the message bar, the
 * button's busy state and the navigator's depth. Invalid input must send nothing. A sent request
 * carries trimmed name, email and phone but the password as typed, and a successful sign-up closes
 * every page down to the root.
 */
#include "presentation/screens/auth/SignupScreen.h"

#include "AuthScreenFixture.h"

#include "presentation/screens/auth/BusyButton.h"
#include "presentation/screens/auth/PasswordField.h"
#include "presentation/widgets/LabeledField.h"
#include "support/KeyHold.h"

#include <QPushButton>
#include <QWindow>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class SignupScreenTest : public AuthScreenFixture {
protected:
    // The root page is shown first and sign-up is pushed on top of it, so the navigator starts at
    // depth 2 and a page closing is seen as depth 1.
    void SetUp() override {
        AuthScreenFixture::SetUp();
        showRoot(new QWidget);
        [[maybe_unused]] auto pushed = nav->push({new SignupScreen(*auth), RouteKind::Page});
        // Lets the push take effect before any test looks widgets up by name.
        QApplication::processEvents();
    }
    LabeledField* name() const { return find<LabeledField>("signupName"); }
    LabeledField* email() const { return find<LabeledField>("signupEmail"); }
    LabeledField* phone() const { return find<LabeledField>("signupPhone"); }
    PasswordField* password() const { return find<PasswordField>("signupPassword"); }
    BusyButton* submit() const { return find<BusyButton>("signupSubmit"); }
    // Sets all four fields in a fixed order; callers pass an empty QString to leave a field blank.
    void fill(const QString& n, const QString& e, const QString& ph, const QString& pw) const {
        name()->setText(n);
        email()->setText(e);
        phone()->setText(ph);
        password()->setText(pw);
    }
};

} // namespace

TEST_F(SignupScreenTest, ValidatesNameEmailAndPassword) {
    struct Case {
        QString name, email, password;
        QString nameError, emailError, passwordError;
    };
    // The cases run one after another on the same screen, so each fill overwrites the previous
    // values. The second case shows that a name of two spaces counts as missing and that seven
    // characters are too short for a password.
    const Case cases[] = {
        {QString(), QString(), QString(), QStringLiteral("Required"), QStringLiteral("Enter your email"),
         QStringLiteral("Enter a password")},
        {QStringLiteral("  "), QStringLiteral("asha@shop.in"), QStringLiteral("1234567"),
         QStringLiteral("Required"), QString(), QStringLiteral("At least 8 characters")},
        {QStringLiteral("Asha"), QStringLiteral("asha@shop"), QStringLiteral("12345678"), QString(),
         QStringLiteral("Enter a valid email"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.email.toStdString() + " / " + c.password.toStdString());
        fill(c.name, c.email, QString(), c.password);
        click(submit());
        EXPECT_EQ(name()->errorText(), c.nameError);
        EXPECT_EQ(email()->errorText(), c.emailError);
        EXPECT_EQ(password()->errorText(), c.passwordError);
        // The phone is never given, and it never shows an error: it is optional.
        EXPECT_EQ(phone()->errorText(), QString());
        EXPECT_FALSE(submit()->isBusy());
        // A request would have been sent at once.
        EXPECT_EQ(ApiClient::openExchanges(), 0);
    }
    // Over all three cases, not one register request reached the server.
    EXPECT_EQ(requestCount("POST", "/auth/register"), 0u);
}

TEST_F(SignupScreenTest, EightSpacesAreAPasswordAndAnEmptyPhoneIsNotSent) {
    server.on("POST", "/auth/register",
              FakeReply::json(422, {{"message", "The email has already been taken."}}));
    // Name, email and phone are padded with spaces, and the password is eight spaces, which passes
    // the length check.
    fill(QStringLiteral(" Asha Kumar "), QStringLiteral(" asha@shop.in "), QStringLiteral("   "),
         QStringLiteral("        "));
    click(submit());
    // Busy right after the click, before the delayed 422 reply has arrived.
    EXPECT_TRUE(submit()->isBusy());
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("The email has already been taken."));
    const auto sent = server.requestsTo("POST", "/auth/register");
    ASSERT_EQ(sent.size(), 1u);
    // The body holds trimmed name and email, the password untouched, and no phone key at all,
    // because a phone of only spaces is dropped rather than sent empty.
    const Json body = sent[0].json();
    EXPECT_EQ(body["email"], "asha@shop.in");
    EXPECT_EQ(body["name"], "Asha Kumar");
    EXPECT_EQ(body["password"], "        ");
    EXPECT_FALSE(body.contains("phone"));
    // The page stays as it was.
    EXPECT_EQ(nav->depth(), 2);
    // The field still shows the untrimmed text; trimming applies only to what is sent.
    EXPECT_EQ(name()->text(), QStringLiteral(" Asha Kumar "));
}

TEST_F(SignupScreenTest, SendsTheTrimmedPhoneAndOnSuccessClosesEveryPageAboveTheFirst) {
    server.on("POST", "/auth/register", FakeReply::json(201, {{"token", "tok-9"}, {"user", userJson()}}));
    fill(QStringLiteral("Asha"), QStringLiteral("asha@shop.in"), QStringLiteral(" 98450 12345 "),
         QStringLiteral("secret123"));
    // Return in the password field submits the form just as the button does.
    QTest::keyClick(password()->lineEdit(), Qt::Key_Return);
    // The 201 reply with a token logs the user in and pops back to the root page.
    ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
    EXPECT_TRUE(auth->isLoggedIn());
    const auto sent = server.requestsTo("POST", "/auth/register");
    ASSERT_EQ(sent.size(), 1u);
    // Outer spaces are trimmed from the phone, and the space inside it is kept.
    EXPECT_EQ(sent[0].json()["phone"], "98450 12345");
}

// A held Enter moves one field on and no further: from the full name it does not run through the form
// and submit it half-filled. Each new hold moves on once more, and the last one sends the form once.
TEST_F(SignupScreenTest, AHeldEnterMovesOnOneFieldAndSubmitsOnce) {
    server.on("POST", "/auth/register",
              FakeReply::json(422, {{"message", "The email has already been taken."}}));
    // Passed to holdKey so that each hold runs to completion. A failed ASSERT inside this lambda
    // returns only from the lambda, not from the test.
    const auto settle = [this] {
        QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    };
    name()->setText(QStringLiteral("Asha Kumar"));
    name()->lineEdit()->setFocus(Qt::TabFocusReason);
    // For each hold: the field expected to have focus afterwards, the text then typed into it, and
    // the Repeats mode holdKey uses. Only the empty phone step uses Marked.
    const struct {
        LabeledField* next;
        QString typed;
        testsupport::Repeats marks;
    } steps[] = {
        {email(), QStringLiteral("asha@shop.in"), testsupport::Repeats::SomeUnmarked},
        {phone(), QString(), testsupport::Repeats::Marked},
        {password(), QStringLiteral("secret123"), testsupport::Repeats::SomeUnmarked},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.next->objectName().toStdString());
        testsupport::holdKey(window->windowHandle(), Qt::Key_Return, 12, step.marks, settle);
        EXPECT_TRUE(step.next->lineEdit()->hasFocus());
        // The cast lets the password's PasswordField share one initializer list with the
        // LabeledFields. No field shows an error, so moving focus on does not validate the form.
        for (const LabeledField* field : {name(), email(), phone(), static_cast<LabeledField*>(password())})
            EXPECT_EQ(field->errorText(), QString()) << field->objectName().toStdString();
        EXPECT_EQ(requestCount("POST", "/auth/register"), 0u);
        step.next->lineEdit()->setText(step.typed);
    }
    // The last hold starts in the password field; it sends exactly one request, and the 422
    // message reaches the bar.
    testsupport::holdKey(window->windowHandle(), Qt::Key_Return, 12, testsupport::Repeats::SomeUnmarked,
                         settle);
    EXPECT_EQ(requestCount("POST", "/auth/register"), 1u);
    EXPECT_EQ(barText(), QStringLiteral("The email has already been taken."));
}

TEST_F(SignupScreenTest, TwoQuickPressesSendOneRequestAndLogInLinkClosesThePage) {
    // The 500 reply is held back for 150 ms, so the second click lands while the first request is
    // still open and must not start another one.
    server.on("POST", "/auth/register", FakeReply::json(500, Json::object()).after(150ms));
    fill(QStringLiteral("Asha"), QStringLiteral("asha@shop.in"), QString(), QStringLiteral("secret123"));
    click(submit());
    click(submit());
    ASSERT_TRUE(waitUntil([&] { return !submit()->isBusy(); }));
    EXPECT_EQ(requestCount("POST", "/auth/register"), 1u);
    // A 500 with an empty body shows the service's generic unavailable message rather than any
    // server text.
    EXPECT_EQ(barText(), AuthService::kServerUnavailable);
    // The log-in link closes the sign-up page, leaving only the root.
    click(find<QPushButton>("loginLink"));
    EXPECT_EQ(nav->depth(), 1);
}
