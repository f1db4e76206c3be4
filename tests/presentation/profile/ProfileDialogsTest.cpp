/*
 * Tests the profile screen's dialogs and links end to end against the fake server. These cover
 * change password and edit profile validation and server messages, the feedback and support chat
 * links built from the configured number, and logging out through the root gate. Each table-driven
 * case clears the recorded requests, routes the endpoint, clears the message bar and reopens the
 * dialog. It then checks the bar text, whether a request went out and what it carried. Opened
 * links go to a fake that records the URLs, and the configuration is fetched only when a link is
 * about to open.
 */
#include "ProfileFixture.h"

#include "app/RootGate.h"
#include "presentation/screens/profile/ChangePasswordDialog.h"
#include "presentation/screens/profile/FeedbackDialog.h"
#include "presentation/screens/profile/ProfileHeader.h"
#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/screens/profile/SupportActions.h"
#include "presentation/screens/profile/SupportLink.h"
#include "presentation/screens/profile/SupportMessages.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/TapTarget.h"
#include "services/ApiClient.h"
#include "services/AuthService.h"
#include "services/SettingsService.h"

#include "support/DialogAnswers.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using ProfileDialogsTest = ProfileFixture;

// The field is cleared first so each case replaces the previous case's text. Key clicks go through
// the line edit's normal input handling.
void type(LabeledField* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

// Stored with a leading plus; the chat links built from it carry the digits only.
const QString kNumber = QStringLiteral("+919876543210");

} // namespace

TEST_F(ProfileDialogsTest, ChangePasswordSentences) {
    struct Case {
        QString current, next, confirmation;
        FakeReply reply;
        QString shown;
        bool sent;
    };
    const FakeReply ok = FakeReply::json(200, {{"ok", true}});
    // Local checks run in this order: an empty field, then a new password under 8 characters, then
    // a mismatch, and each stops before sending. Values are not trimmed, so "1234567 " counts 8
    // characters and passes. A server error shows its message field, or a fixed fallback when
    // there is none.
    const Case cases[] = {
        {"", "newpass12", "newpass12", ok, "Please fill in all fields", false},
        {"oldpass1", "", "", ok, "Please fill in all fields", false},
        {"oldpass1", "1234567", "1234567", ok, "The new password needs at least 8 characters", false},
        {"oldpass1", "12345678", "12345679", ok, "New passwords do not match", false},
        {"oldpass1", "12345678", "12345678", ok, "Password changed", true},
        {" oldpass1", "1234567 ", "1234567 ", ok, "Password changed", true}, // untrimmed: 8 characters
        {"oldpass1", "12345678", "12345678",
         FakeReply::json(400, {{"message", "Your current password is not right."}}),
         "Your current password is not right.", true},
        {"oldpass1", "12345678", "12345678", FakeReply::json(500, Json::object()),
         "Could not change password.", true},
    };
    showScreen(800);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.current + "|" + c.next + "|" + c.confirmation).toStdString());
        m_server.clearRequests();
        m_server.on("POST", "/auth/change-password", c.reply);
        m_nav->messages()->clear();
        clickRow("changePassword");
        auto* dialog = onTop<ChangePasswordDialog>("changePasswordDialog");
        ASSERT_NE(dialog, nullptr);
        // Every field hides what is typed.
        for (LabeledField* field : dialog->fields())
            EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
        type(dialog->findChild<LabeledField*>("currentPassword"), c.current);
        type(dialog->findChild<LabeledField*>("newPassword"), c.next);
        type(dialog->findChild<LabeledField*>("confirmPassword"), c.confirmation);
        // The dialog may be deleted as it closes, so the guard decides whether the copied field
        // pointers can still be read.
        QPointer<ChangePasswordDialog> guard(dialog);
        const QList<LabeledField*> fields = dialog->fields();
        QPushButton* update = dialog->findChild<QPushButton*>("changePasswordUpdate");
        testsupport::clickThroughWindow(update);
        // The fields are emptied as the dialog closes.
        if (guard) {
            for (LabeledField* field : fields)
                EXPECT_TRUE(field->text().isEmpty());
        }
        EXPECT_TRUE(waitForBar(c.shown)) << barText().toStdString();
        const auto sent = m_server.requestsTo("POST", "/auth/change-password");
        ASSERT_EQ(sent.size(), c.sent ? 1U : 0U);
        if (c.sent) {
            // The body carries the current and new passwords exactly as typed, with the signed-in
            // session's bearer token.
            EXPECT_EQ(sent[0].json()["current_password"], c.current.toStdString());
            EXPECT_EQ(sent[0].json()["password"], c.next.toStdString());
            EXPECT_EQ(sent[0].header("Authorization"), std::optional<std::string>("Bearer t-1"));
        }
    }
}

TEST_F(ProfileDialogsTest, PasswordFieldsAreClearedWhenTheDialogIsCancelled) {
    showScreen(800);
    clickRow("changePassword");
    auto* dialog = onTop<ChangePasswordDialog>("changePasswordDialog");
    ASSERT_NE(dialog, nullptr);
    type(dialog->findChild<LabeledField*>("currentPassword"), "secret-1");
    const QList<LabeledField*> fields = dialog->fields();
    // Cleared on the way out, even though the page is about to be deleted.
    bool clearedOnHide = false;
    // Records whether the last text change emptied the field, which catches a clear made while the
    // dialog hides, before the page is destroyed.
    QObject::connect(fields[0]->lineEdit(), &QLineEdit::textChanged,
                     [&](const QString& t) { clearedOnHide = t.isEmpty(); });
    // Escape on the navigator cancels the dialog; the wait below checks that the profile screen is
    // on top again.
    QTest::keyClick(m_nav, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return topPage() == m_screen.data(); }, testsupport::kEventWaitMs));
    EXPECT_TRUE(clearedOnHide);
    EXPECT_TRUE(m_server.requestsTo("POST", "/auth/change-password").empty());
}

TEST_F(ProfileDialogsTest, EditProfileSentences) {
    struct Case {
        QString name, email;
        FakeReply reply;
        QString shown;
        bool sent;
    };
    const FakeReply ok =
        FakeReply::json(200, {{"user", {{"id", "u1"}, {"name", "Asha R"}, {"email", "a@shop.in"}}}});
    // Name and email are trimmed before the empty check and before sending, so whitespace alone
    // counts as empty. A 422 reply with an errors map for email shows that field's message.
    const Case cases[] = {
        {"", "a@shop.in", ok, "Name and email cannot be empty", false},
        {"   ", "a@shop.in", ok, "Name and email cannot be empty", false},
        {"Asha R", "  ", ok, "Name and email cannot be empty", false},
        {"  Asha R ", " a@shop.in ", ok, "Profile updated", true},
        {"Asha R", "taken@shop.in",
         FakeReply::json(422, {{"errors", {{"email", {"This e-mail is taken."}}}}}), "This e-mail is taken.",
         true},
    };
    ProfileScreen* screen = showScreen(800);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + "|" + c.email).toStdString());
        m_server.clearRequests();
        m_server.on("PATCH", "/auth/profile", c.reply);
        m_nav->messages()->clear();
        clickRow("editProfile");
        auto* name = onTop<LabeledField>("editProfileName");
        auto* email = onTop<LabeledField>("editProfileEmail");
        ASSERT_NE(name, nullptr);
        // The dialog opens prefilled with the auth service's current name and email, or empty
        // where either is missing.
        EXPECT_EQ(name->text(), m_auth->name().value_or(QString()));
        EXPECT_EQ(email->text(), m_auth->email().value_or(QString()));
        type(name, c.name);
        type(email, c.email);
        click(onTop<QPushButton>("editProfileSave"));
        EXPECT_TRUE(waitForBar(c.shown)) << barText().toStdString();
        const auto sent = m_server.requestsTo("PATCH", "/auth/profile");
        ASSERT_EQ(sent.size(), c.sent ? 1U : 0U);
        if (c.sent) {
            EXPECT_EQ(sent[0].json()["name"], c.name.trimmed().toStdString());
            EXPECT_EQ(sent[0].json()["email"], c.email.trimmed().toStdString());
        }
    }
    // The header follows the answer of the successful update.
    EXPECT_EQ(screen->header()->title(), QStringLiteral("Asha R"));
    EXPECT_EQ(screen->header()->subtitle(), QStringLiteral("a@shop.in"));
}

TEST_F(ProfileDialogsTest, FeedbackMessageAndTheLinkTheOpenerReceives) {
    m_server.on("GET", "/config", FakeReply::json(200, {{"support_whatsapp", kNumber.toStdString()}}));
    showScreen(800);
    clickRow("feedback");
    auto* dialog = onTop<FeedbackDialog>("feedbackDialog");
    ASSERT_NE(dialog, nullptr);
    QPushButton* send = dialog->sendButton();
    // Send starts disabled, and a click on it leaves the dialog on top until a rating is picked.
    EXPECT_FALSE(send->isEnabled());
    testsupport::clickThroughWindow(send);
    EXPECT_EQ(topPage(), dialog);
    // The accessible name is singular for one star and plural otherwise.
    EXPECT_EQ(dialog->star(1)->accessibleName(), QStringLiteral("1 star"));
    EXPECT_EQ(dialog->star(4)->accessibleName(), QStringLiteral("4 stars"));

    // Picking star 3 sets the rating to 3, checks star 3 but not star 4, and enables send.
    click(dialog->star(3));
    EXPECT_EQ(dialog->rating(), 3);
    EXPECT_TRUE(dialog->star(3)->isChecked());
    EXPECT_FALSE(dialog->star(4)->isChecked());
    EXPECT_TRUE(send->isEnabled());
    // The message has spaces around it and contains characters that must be encoded in a URL.
    QTest::keyClicks(dialog->messageBox(), "  Fast & easy + clear  ");
    testsupport::clickThroughWindow(send);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_links->opened.isEmpty(); }, testsupport::kEventWaitMs));

    // The expected text has a header with the rating drawn as five characters and as 3/5, then the
    // trimmed message, then the signature with name, email, version and platform name.
    const QString expected = QStringLiteral("Quillora feedback: \u2605\u2605\u2605\u2606\u2606 (3/5)\n"
                                            "\nFast & easy + clear\n"
                                            "\n\u2014 Asha Rao \u00b7 asha@shop.in\nQuillora v1.0.0 (") +
                             SupportMessages::kPlatformName + ")";
    EXPECT_EQ(SupportMessages::feedback(3, "Fast & easy + clear", m_screen->support()->signature()),
              expected);
    const QUrl url = m_links->opened.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("wa.me"));
    EXPECT_EQ(url.path(), QStringLiteral("/919876543210"));
    // The query is "text=" followed by the encoded message. mid(5) drops those five characters so
    // the rest decodes back to the expected text.
    EXPECT_EQ(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(5).toUtf8()), expected);
    // "+" and "&" must be percent-encoded, or they would be read as a space and as a parameter
    // separator.
    EXPECT_TRUE(url.toEncoded().contains("%2B%20clear")) << url.toEncoded().toStdString();
    EXPECT_TRUE(url.toEncoded().contains("%26")) << url.toEncoded().toStdString();
    // The configuration is read without the session token.
    const auto config = m_server.requestsTo("GET", "/config");
    ASSERT_EQ(config.size(), 1U);
    EXPECT_FALSE(config[0].header("Authorization").has_value());
}

TEST_F(ProfileDialogsTest, FeedbackCancelledOpensNothing) {
    m_server.on("GET", "/config", FakeReply::json(200, {{"support_whatsapp", kNumber.toStdString()}}));
    showScreen(800);
    clickRow("feedback");
    ASSERT_NE(onTop<FeedbackDialog>("feedbackDialog"), nullptr);
    QTest::keyClick(m_nav, Qt::Key_Escape);
    ASSERT_TRUE(
        testsupport::waitForAnswer([&] { return onTop<FeedbackDialog>("feedbackDialog") == nullptr; }));
    // Cancelling leaves no exchange open, opens no link and sends no config request, so the
    // configuration is fetched only on send.
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(m_links->opened.isEmpty());
    EXPECT_TRUE(m_server.requestsTo("GET", "/config").empty());
}

TEST_F(ProfileDialogsTest, SupportChatNumberChecks) {
    struct Case {
        std::optional<Json> config;
        QString shown;
        bool opens;
    };
    // Only a digit string, with or without a leading plus, opens the chat. A missing key, an empty
    // or short value, spaces, other text, a JSON number or a failed config reply all show the
    // not-available message.
    const Case cases[] = {
        {Json{{"support_whatsapp", "+919876543210"}}, "", true},
        {Json{{"support_whatsapp", "919876543210"}}, "", true},
        {Json{{"other", 1}}, SupportLink::kNotAvailable, false},
        {Json{{"support_whatsapp", ""}}, SupportLink::kNotAvailable, false},
        {Json{{"support_whatsapp", "12345"}}, SupportLink::kNotAvailable, false},
        {Json{{"support_whatsapp", "+91 98765 43210"}}, SupportLink::kNotAvailable, false},
        {Json{{"support_whatsapp", "evil.example/x?y"}}, SupportLink::kNotAvailable, false},
        {Json{{"support_whatsapp", 919876543210LL}}, SupportLink::kNotAvailable, false},
        {std::nullopt, SupportLink::kNotAvailable, false},
    };
    showScreen(800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config->dump() : "no answer");
        m_links->opened.clear();
        m_nav->messages()->clear();
        // When a case has no configuration, the server answers 503 with an empty body.
        m_server.on("GET", "/config", c.config ? FakeReply::json(200, *c.config) : FakeReply::empty(503));
        clickRow("supportChat");
        if (c.opens) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !m_links->opened.isEmpty(); }, testsupport::kEventWaitMs));
            const QUrl url = m_links->opened.first();
            // Both accepted forms give the same link, with the plus removed.
            EXPECT_EQ(url.toString(QUrl::RemoveQuery), QStringLiteral("https://wa.me/919876543210"));
            EXPECT_EQ(QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(5).toUtf8()),
                      SupportMessages::chatGreeting(m_screen->support()->signature()));
            // The greeting's comma and line breaks appear percent-encoded at the start of the
            // query.
            EXPECT_TRUE(url.query(QUrl::FullyEncoded).startsWith("text=Hi%20Quillora%20support%2C%0A%0A%0A"));
        } else {
            EXPECT_TRUE(waitForBar(c.shown)) << barText().toStdString();
            EXPECT_TRUE(m_links->opened.isEmpty());
        }
    }
}

TEST_F(ProfileDialogsTest, LinkThatCannotBeOpened) {
    m_server.on("GET", "/config", FakeReply::json(200, {{"support_whatsapp", kNumber.toStdString()}}));
    showScreen(800);
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        // The opener either reports false or throws, and both end in the could-not-open message.
        m_links->result = false;
        m_links->fail = throws;
        m_nav->messages()->clear();
        clickRow("supportChat");
        EXPECT_TRUE(waitForBar(SupportLink::kCouldNotOpen)) << barText().toStdString();
    }
}

TEST_F(ProfileDialogsTest, LogOutReturnsToTheLoginPage) {
    // Onboarding is marked done so the gate goes straight to the shell for the signed-in user.
    ASSERT_TRUE(m_settings->setOnboarded());
    m_server.on("POST", "/auth/logout", FakeReply::json(200, Json::object()));
    // The gate builds the profile screen through this factory, which also keeps the fixture's
    // guarded pointer on it.
    RootGate gate(*m_nav, m_services, [this](AppServices&) {
        m_screen = makeScreen();
        return m_screen.data();
    });
    resize(800);
    m_window->show();
    ASSERT_EQ(gate.current(), RootGate::Screen::Shell);
    ASSERT_NE(m_screen, nullptr);

    // "Cancel" keeps the session.
    click(m_screen->findChild<QPushButton*>("logoutButton"));
    auto* confirm = onTop<QWidget>("confirmDialog");
    ASSERT_NE(confirm, nullptr);
    QPushButton* cancel = nullptr;
    // The cancel button of the confirmation is found by its text.
    for (QPushButton* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Cancel")
            cancel = b;
    click(cancel);
    ASSERT_TRUE(testsupport::waitForAnswer([&] { return onTop<QWidget>("confirmDialog") == nullptr; }));
    EXPECT_TRUE(m_auth->isLoggedIn());
    // Cancelling sends nothing and leaves no exchange open.
    EXPECT_EQ(ApiClient::openExchanges(), 0);

    click(m_screen->findChild<QPushButton*>("logoutButton"));
    confirm = onTop<QWidget>("confirmDialog");
    ASSERT_NE(confirm, nullptr);
    click(confirm->findChild<QPushButton*>("confirmButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gate.current() == RootGate::Screen::Login; },
                                testsupport::kEventWaitMs));
    EXPECT_FALSE(m_auth->isLoggedIn());
    // After logout the stack holds only the login page and the profile screen is deleted. The
    // logout request is waited for on its own, after the switch has been checked.
    EXPECT_EQ(m_nav->depth(), 1);
    ASSERT_NE(topPage(), nullptr);
    EXPECT_EQ(topPage()->objectName(), QStringLiteral("loginScreen"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_screen.isNull(); }, testsupport::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_server.requestsTo("POST", "/auth/logout").empty(); },
                                testsupport::kEventWaitMs));
}
