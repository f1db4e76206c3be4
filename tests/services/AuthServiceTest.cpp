/*
 * Drives AuthService against a FakeServer that records requests and returns canned replies, an
 * in-memory token store whose shared State the tests read and set failure flags on, and an INI
 * QSettings file in a temporary directory for preferences. Every service is built through
 * makeAuth, which awaits init(), and every coroutine is awaited with awaitTask. Because the store
 * state and the preferences file outlive one AuthService, a second makeAuth in the same test
 * behaves like the next start of the app. The cases cover sign-in and registration sentences,
 * where the token and profile are kept, session rejection, sign-out ordering, photo upload and
 * keeping secrets out of logs.
 */
#include "services/AuthService.h"

#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"
#include "support/LogCapture.h"
#include "support/Waiting.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::LogCapture;

namespace {

// Signed-in profile reused by most tests; it includes avatar_url, unlike the user in the first
// login test.
const Json kUser = {
    {"id", 42}, {"email", "asha@shop.in"}, {"name", "Asha"}, {"avatar_url", "https://cdn/a.jpg"}};

// A null pointer maps to nullopt, the value the service returns on success.
std::optional<QString> text(const char* s) {
    return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt;
}

// Listens on port 0 to get a free local port, then closes it, so requests to the returned URL fail
// to connect.
QString deadBaseUrl() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port);
}

// Encodes a solid-colour image of the given size as PNG bytes in memory.
QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// m_store is shared so that every AuthService made in one test sees the same saved token.
class AuthServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Prefs live in a fresh temporary directory, so each test starts with no saved session.
        m_prefs = std::make_unique<QSettings>(m_dir.filePath("prefs.ini"), QSettings::IniFormat);
    }

    // An empty baseUrl means the fake server; init() is awaited so any restored session is in
    // place before the test looks at it.
    std::unique_ptr<AuthService> makeAuth(QString baseUrl = {}) {
        auto auth = std::make_unique<AuthService>(
            QStringLiteral("dev-1"), *m_prefs, std::make_unique<InMemoryTokenStore>(m_store),
            ApiClientOptions{baseUrl.isEmpty() ? m_server.baseUrl() : baseUrl, 0.25});
        testsupport::awaitTask(auth->init());
        return auth;
    }

    // Clears the recorded requests after the sign-in, so later assertions count only the test's
    // own calls.
    std::unique_ptr<AuthService> signedIn(const QString& token = QStringLiteral("tok-1")) {
        m_server.on("POST", "/auth/login",
                    FakeReply::json(200, {{"token", token.toStdString()}, {"user", kUser}}));
        auto auth = makeAuth();
        EXPECT_EQ(testsupport::awaitTask(auth->login("asha@shop.in", "pw")), std::nullopt);
        m_server.clearRequests();
        return auth;
    }

    FakeServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_prefs;
    std::shared_ptr<InMemoryTokenStore::State> m_store = std::make_shared<InMemoryTokenStore::State>();
};

} // namespace

// Expects the token in the secure store with only the flag auth_token_secure in the preferences,
// never auth_token. The numeric id 42 reads back as "42", a user without avatar_url gives nullopt
// and an empty preference, and device_id is sent with the login.
TEST_F(AuthServiceTest, LoginKeepsTheTokenSecureAndTheProfileInThePreferences) {
    m_server.on("POST", "/auth/login",
                FakeReply::json(200, {{"token", "tok-1"},
                                      {"user", {{"id", 42}, {"email", "asha@shop.in"}, {"name", "Asha"}}}}));
    auto auth = makeAuth();
    QSignalSpy changed(auth.get(), &AuthService::changed);
    QSignalSpy signedIn(auth.get(), &AuthService::signedIn);
    EXPECT_FALSE(auth->sessionKept());

    EXPECT_EQ(testsupport::awaitTask(auth->login("asha@shop.in", "pw")), std::nullopt);

    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(auth->sessionKept());
    EXPECT_EQ(signedIn.count(), 1);
    EXPECT_EQ(auth->token(), text("tok-1"));
    EXPECT_EQ(auth->userId(), text("42"));
    EXPECT_EQ(auth->email(), text("asha@shop.in"));
    EXPECT_EQ(auth->name(), text("Asha"));
    EXPECT_EQ(auth->avatarUrl(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_store->token, text("tok-1"));
    EXPECT_TRUE(m_prefs->value("auth_token_secure").toBool());
    EXPECT_FALSE(m_prefs->contains("auth_token"));
    EXPECT_EQ(m_prefs->value("auth_user_id").toString(), "42");
    EXPECT_EQ(m_prefs->value("auth_avatar_url").toString(), "");
    EXPECT_EQ(m_server.requests().at(0).json().value("device_id", ""), "dev-1");

    // A later start restores the session silently.
    auto restarted = makeAuth();
    // The second service reads the same store and preferences, so it restores the token without
    // asking the server.
    EXPECT_EQ(restarted->token(), text("tok-1"));
    EXPECT_TRUE(restarted->sessionKept());
    EXPECT_EQ(restarted->userId(), text("42"));
    EXPECT_EQ(restarted->avatarUrl(), std::nullopt);
}

// Each reply is served to both login and register, which must give the same sentence. A server
// message is preferred, then the first entry of the first field under "errors". A 2xx without a
// non-empty text token fails unless it carries a message, 404 and 405 ask for a server update, and
// 500 and 503 hide any server message.
TEST_F(AuthServiceTest, SignInFailureSentences) {
    struct Case {
        const char* name;
        FakeReply reply;
        const char* sentence;
    };
    const std::vector<Case> cases = {
        {"wrong password", FakeReply::json(401, {{"message", "Wrong e-mail or password."}}),
         "Wrong e-mail or password."},
        {"first message of the first field",
         FakeReply::text(422, R"({"errors":{"email":["Taken","Too long"],"name":["Missing"]}})",
                         "application/json"),
         "Taken"},
        {"empty message falls through to errors",
         FakeReply::json(422, {{"message", ""}, {"errors", {{"email", {"Taken"}}}}}), "Taken"},
        {"message that is not text", FakeReply::json(400, {{"message", 5}}),
         "Something went wrong. Please try again."},
        {"2xx without token", FakeReply::json(200, {{"user", kUser}}),
         "Something went wrong. Please try again."},
        {"2xx with empty token", FakeReply::json(200, {{"token", ""}, {"user", kUser}}),
         "Something went wrong. Please try again."},
        {"2xx with a number token", FakeReply::json(200, {{"token", 12345}}),
         "Something went wrong. Please try again."},
        {"2xx without token but a message", FakeReply::json(202, {{"message", "Check your e-mail first."}}),
         "Check your e-mail first."},
        {"404", FakeReply::text(404, "<h1>Not found</h1>", "text/html"),
         "This Quillora server needs an update before this version of the app can sign in."},
        {"405", FakeReply::empty(405),
         "This Quillora server needs an update before this version of the app can sign in."},
        {"500", FakeReply::json(500, {{"message", "Stack trace"}}),
         "The Quillora server is unavailable. Please try again shortly."},
        {"503", FakeReply::empty(503), "The Quillora server is unavailable. Please try again shortly."},
    };
    // One service is reused across all cases, so the checks on changed and on store writes
    // afterwards cover every failure together.
    auto auth = makeAuth();
    QSignalSpy changed(auth.get(), &AuthService::changed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.on("POST", "/auth/login", c.reply);
        m_server.on("POST", "/auth/register", c.reply);
        EXPECT_EQ(testsupport::awaitTask(auth->login("a@b.in", "pw")), text(c.sentence));
        EXPECT_EQ(
            testsupport::awaitTask(auth->registerUser({.email = "a@b.in", .name = "A", .password = "pw"})),
            text(c.sentence));
        EXPECT_FALSE(auth->isLoggedIn());
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_store->writes, 0);

    // Unreachable server: the connection sentence differs from the one the account operations use.
    auto offline = makeAuth(deadBaseUrl());
    EXPECT_EQ(testsupport::awaitTask(offline->login("a@b.in", "pw")),
              text("Cannot reach the Quillora server. Check your connection and make sure the backend is "
                   "deployed."));
}

// The exact body shows the field order and that no phone key is sent when none is given.
TEST_F(AuthServiceTest, RegisterSendsThePhoneOnlyWhenGiven) {
    m_server.on("POST", "/auth/register",
                FakeReply::json(201, {{"token", "tok-r"}, {"user", {{"id", "u-1"}}}}));
    auto auth = makeAuth();
    EXPECT_EQ(
        testsupport::awaitTask(auth->registerUser({.email = "r@b.in", .name = "Ravi", .password = "pw"})),
        std::nullopt);
    EXPECT_EQ(m_server.requests().at(0).body,
              R"({"name":"Ravi","email":"r@b.in","password":"pw","device_id":"dev-1"})");
    // The reply's string id is kept as text, and email stays unset because the reply's user has
    // none, even though one was sent.
    EXPECT_EQ(auth->userId(), text("u-1"));
    EXPECT_EQ(auth->email(), std::nullopt);
}

// Runs every account operation against every answer. 200 and 204 are success; otherwise the
// sentence comes from "errors" or "message", or else the operation's own fallback. A 401 here is
// an ordinary failure that leaves the session in place, unlike refreshMe.
TEST_F(AuthServiceTest, AccountOperationSentences) {
    auto auth = signedIn();
    using Op = std::function<QCoro::Task<std::optional<QString>>(AuthService&)>;
    struct Operation {
        const char* name;
        const char* method;
        const char* path;
        Op run;
        const char* fallback;
    };
    const std::vector<Operation> operations = {
        {"forgot", "POST", "/auth/forgot-password", [](AuthService& a) { return a.forgotPassword("a@b.in"); },
         "Could not send reset code."},
        {"reset", "POST", "/auth/reset-password",
         [](AuthService& a) {
             return a.resetPassword({.email = "a@b.in", .code = "123456", .newPassword = "n"});
         },
         "Invalid or expired code."},
        {"change", "POST", "/auth/change-password",
         [](AuthService& a) { return a.changePassword("old", "new"); }, "Could not change password."},
        {"profile", "PATCH", "/auth/profile",
         [](AuthService& a) { return a.updateProfile({.name = "Asha", .email = "asha@shop.in"}); },
         "Could not update profile."},
        {"remove photo", "DELETE", "/auth/avatar", [](AuthService& a) { return a.removeAvatar(); },
         "Could not remove photo."},
    };
    struct Answer {
        const char* name;
        FakeReply reply;
        const char* sentence; // nullptr: the operation's fallback
        bool success;
    };
    const std::vector<Answer> answers = {
        {"ok", FakeReply::json(200, Json::object()), nullptr, true},
        {"no content", FakeReply::empty(204), nullptr, true},
        {"validation", FakeReply::json(422, {{"errors", {{"password", {"Too short"}}}}}), "Too short", false},
        {"server message", FakeReply::json(400, {{"message", "Code already used."}}), "Code already used.",
         false},
        {"401 is an ordinary failure", FakeReply::json(401, Json::object()), nullptr, false},
        {"bare 500", FakeReply::empty(500), nullptr, false},
    };
    for (const Operation& op : operations) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(op.name) + " / " + a.name);
            m_server.on(op.method, op.path, a.reply);
            const std::optional<QString> sentence = testsupport::awaitTask(op.run(*auth));
            if (a.success)
                EXPECT_EQ(sentence, std::nullopt);
            else
                EXPECT_EQ(sentence, text(a.sentence ? a.sentence : op.fallback));
            EXPECT_TRUE(auth->isLoggedIn());
        }
    }

    // Offline, every operation gives the same connection sentence instead of its fallback.
    auto offline = makeAuth(deadBaseUrl());
    for (const Operation& op : operations) {
        SCOPED_TRACE(std::string("offline ") + op.name);
        EXPECT_EQ(testsupport::awaitTask(op.run(*offline)),
                  text("No internet connection. Please try again."));
    }
}

// Without a token, each operation answers locally and refreshMe returns quietly; no request
// reaches the server.
TEST_F(AuthServiceTest, SignedOutOperationsAskForSignInWithoutCallingTheServer) {
    auto auth = makeAuth();
    const auto notSignedIn = text("You are not signed in.");
    EXPECT_EQ(testsupport::awaitTask(auth->changePassword("a", "b")), notSignedIn);
    EXPECT_EQ(testsupport::awaitTask(auth->updateProfile({.name = "A", .email = "a@b.in"})), notSignedIn);
    EXPECT_EQ(testsupport::awaitTask(auth->uploadAvatar(pngOf(10, 10))), notSignedIn);
    EXPECT_EQ(testsupport::awaitTask(auth->removeAvatar()), notSignedIn);
    testsupport::awaitTask(auth->refreshMe());
    EXPECT_EQ(m_server.requests().size(), 0u);
}

// The user sent back replaces the stored fields, so the email stays the old one because the reply
// omits it, and the new name is also written to preferences.
TEST_F(AuthServiceTest, ProfileUpdateTakesWhatTheServerSentBack) {
    auto auth = signedIn();
    QSignalSpy changed(auth.get(), &AuthService::changed);
    m_server.on("PATCH", "/auth/profile",
                FakeReply::json(200, {{"user", {{"id", "u-9"}, {"name", "Asha R"}}}}));
    EXPECT_EQ(testsupport::awaitTask(auth->updateProfile({.name = "Asha R", .email = "new@shop.in"})),
              std::nullopt);
    EXPECT_EQ(auth->userId(), text("u-9"));
    EXPECT_EQ(auth->name(), text("Asha R"));
    EXPECT_EQ(auth->email(), text("asha@shop.in"));
    EXPECT_EQ(m_prefs->value("auth_name").toString(), "Asha R");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_server.requests().at(0).header("Authorization"), std::optional<std::string>("Bearer tok-1"));
}

// refreshMe applies a 200 reply: a missing name keeps the old value, but a missing photo clears
// it.
TEST_F(AuthServiceTest, RefreshMe) {
    auto auth = signedIn();
    QSignalSpy changed(auth.get(), &AuthService::changed);

    m_server.on("GET", "/auth/me", FakeReply::json(200, {{"user", {{"id", 42}, {"email", "new@shop.in"}}}}));
    testsupport::awaitTask(auth->refreshMe());
    EXPECT_EQ(auth->email(), text("new@shop.in"));
    EXPECT_EQ(auth->name(), text("Asha")) << "a missing name keeps the old one";
    EXPECT_EQ(auth->avatarUrl(), std::nullopt) << "a missing photo clears it";
    EXPECT_EQ(m_prefs->value("auth_email").toString(), "new@shop.in");
    EXPECT_EQ(changed.count(), 1);

    // Statuses other than 200 and 401 leave the profile unchanged and emit nothing, whatever the
    // body holds.
    for (int status : {201, 500, 403}) {
        SCOPED_TRACE(status);
        m_server.on("GET", "/auth/me", FakeReply::json(status, {{"user", {{"name", "Changed"}}}}));
        testsupport::awaitTask(auth->refreshMe());
        EXPECT_EQ(auth->name(), text("Asha"));
        EXPECT_TRUE(auth->isLoggedIn());
    }
    EXPECT_EQ(changed.count(), 1);

    // A 401 ends the session: sessionExpired is set, the store and the saved preferences are
    // cleared, and changed fires once more.
    m_server.on("GET", "/auth/me", FakeReply::json(401, {{"message", "expired"}}));
    testsupport::awaitTask(auth->refreshMe());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_TRUE(auth->sessionExpired());
    EXPECT_EQ(auth->email(), std::nullopt);
    EXPECT_EQ(m_store->token, std::nullopt);
    EXPECT_FALSE(m_prefs->contains("auth_token_secure"));
    EXPECT_FALSE(m_prefs->contains("auth_email"));
    EXPECT_EQ(changed.count(), 2);
}

// A rejection carrying a token that is no longer current must be ignored, whether it comes through
// the hook or straight to sessionRejected.
TEST_F(AuthServiceTest, ARejectedOldTokenLeavesTheNewSessionAlone) {
    auto auth = signedIn(QStringLiteral("tok-new"));
    const SessionRejectedHook hook = auth->sessionRejectedHook();
    hook(QStringLiteral("tok-old"));
    testsupport::awaitTask(auth->sessionRejected(QStringLiteral("tok-old")));
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_FALSE(auth->sessionExpired());

    QSignalSpy changed(auth.get(), &AuthService::changed);
    hook(QStringLiteral("tok-new"));
    // The hook's sign-out may finish before or after this point, so the count is checked before
    // waiting for the signal.
    ASSERT_TRUE(changed.count() > 0 || changed.wait(testsupport::kEventWaitMs));
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_TRUE(auth->sessionExpired());
}

// A plaintext auth_token from the preferences is moved into the store at init, and then the plain
// key is removed and the flag set.
TEST_F(AuthServiceTest, TokenFromOlderVersionsMovesIntoTheSecureStore) {
    m_prefs->setValue("auth_token", "legacy-tok");
    auto auth = makeAuth();
    EXPECT_EQ(auth->token(), text("legacy-tok"));
    EXPECT_EQ(m_store->token, text("legacy-tok"));
    EXPECT_TRUE(m_prefs->value("auth_token_secure").toBool());
    EXPECT_FALSE(m_prefs->contains("auth_token"));
}

// When the store refuses the write, the token is still used for this run, but the plaintext key is
// removed anyway and no flag is set, so the next start is signed out.
TEST_F(AuthServiceTest, TokenFromOlderVersionsLeavesThePreferencesEvenWhenTheSecureStoreFails) {
    m_prefs->setValue("auth_token", "legacy-tok");
    m_store->failWrite = true;
    LogCapture logs;
    auto auth = makeAuth();
    EXPECT_EQ(auth->token(), text("legacy-tok")) << "the session lasts for this run";
    EXPECT_FALSE(m_prefs->contains("auth_token"));
    EXPECT_FALSE(m_prefs->contains("auth_token_secure"));
    // A second QSettings on the same file checks what was written for the file, not only the
    // in-memory object.
    QSettings onDisk(m_dir.filePath("prefs.ini"), QSettings::IniFormat);
    EXPECT_FALSE(onDisk.contains("auth_token"));
    EXPECT_EQ(logs.lines(), QStringList{QStringLiteral(
                                "[Auth] could not save the token: the credential store refused the entry")});

    auto nextRun = makeAuth();
    EXPECT_FALSE(nextRun->isLoggedIn());
}

// A computer without a credential store: the sign-in works for this run, says it is not kept, and the
// token goes nowhere else.
TEST_F(AuthServiceTest, ASignInTheStoreRefusesLastsThisRunOnly) {
    // The store refuses every write, so the login must still succeed while storing the token
    // nowhere.
    m_store->failWrite = true;
    LogCapture logs;
    auto auth = signedIn();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_FALSE(auth->sessionKept());
    EXPECT_EQ(m_store->token, std::nullopt);
    EXPECT_FALSE(m_prefs->contains("auth_token_secure"));
    EXPECT_FALSE(m_prefs->contains("auth_token"));
    // Sync writes the preferences to disk so that the raw file can be searched for the token.
    m_prefs->sync();
    QFile prefsFile(m_dir.filePath("prefs.ini"));
    ASSERT_TRUE(prefsFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(prefsFile.readAll().contains("tok-1"));

    auto nextRun = makeAuth();
    EXPECT_FALSE(nextRun->isLoggedIn());
    EXPECT_FALSE(nextRun->sessionKept());

    // Signing out leaves nothing said about a session.
    m_server.on("POST", "/auth/logout", FakeReply::empty(204));
    testsupport::awaitTask(auth->logout());
    EXPECT_FALSE(auth->sessionKept());
}

// The store is not read unless the flag is set, even when it holds a token; with the flag set, a
// read failure is logged and leaves the service signed out.
TEST_F(AuthServiceTest, SecureStoreIsReadOnlyWhenMarkedAndItsFailuresSignOut) {
    m_store->token = QStringLiteral("orphan");
    auto unmarked = makeAuth();
    EXPECT_FALSE(unmarked->isLoggedIn());
    EXPECT_EQ(m_store->reads, 0);

    m_prefs->setValue("auth_token_secure", true);
    m_store->failRead = true;
    LogCapture logs;
    auto failing = makeAuth();
    EXPECT_FALSE(failing->isLoggedIn());
    EXPECT_EQ(logs.lines(), QStringList{QStringLiteral(
                                "[Auth] could not read the saved token: the credential store is locked")});

    // The flag survives the failed read, so once the store works again the token is restored.
    m_store->failRead = false;
    auto working = makeAuth();
    EXPECT_EQ(working->token(), text("orphan"));
}

TEST_F(AuthServiceTest, LogoutDeletesTheSecretBeforeTheFlagsAndTellsTheServer) {
    auto auth = signedIn();
    m_server.on("POST", "/auth/logout", FakeReply::empty(204));
    std::optional<bool> flagWhenRemoved;
    // Records whether the flag was still present at the moment the secret was deleted, which shows
    // the secret is removed first.
    m_store->onRemove = [&] {
        flagWhenRemoved = m_prefs->contains("auth_token_secure");
    };
    QSignalSpy changed(auth.get(), &AuthService::changed);

    testsupport::awaitTask(auth->logout());

    EXPECT_EQ(flagWhenRemoved, std::optional<bool>(true));
    EXPECT_FALSE(m_prefs->contains("auth_token_secure"));
    EXPECT_FALSE(m_prefs->contains("auth_user_id"));
    EXPECT_EQ(m_store->token, std::nullopt);
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(auth->sessionExpired());
    EXPECT_EQ(changed.count(), 1);
    // Logout still sends the old token as a bearer header, and sessionExpired stays false because
    // the user chose to leave.
    const auto requests = m_server.requestsTo("POST", "/auth/logout");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), std::optional<std::string>("Bearer tok-1"));
}

TEST_F(AuthServiceTest, LogoutSignsOutEvenWhenTheSecureStoreCannotDelete) {
    auto auth = signedIn();
    // A failed delete is only logged; the flag is cleared anyway, so the next start is not signed
    // in.
    m_store->failRemove = true;
    LogCapture logs;
    testsupport::awaitTask(auth->logout());
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(m_prefs->contains("auth_token_secure"));
    EXPECT_TRUE(logs.joined().contains(QStringLiteral("[Auth] could not delete the saved token: ")));
    auto nextRun = makeAuth();
    EXPECT_FALSE(nextRun->isLoggedIn());
}

TEST_F(AuthServiceTest, SignInAgainAsRemembersTheEmail) {
    auto auth = signedIn();
    m_server.on("POST", "/auth/logout", FakeReply::empty(204));
    // signInAgainAs signs out and remembers the address; an empty string clears it, and a
    // successful login also clears it.
    testsupport::awaitTask(auth->signInAgainAs(QStringLiteral("other@shop.in")));
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_EQ(auth->signInAgainEmail(), text("other@shop.in"));

    testsupport::awaitTask(auth->signInAgainAs(QString()));
    EXPECT_EQ(auth->signInAgainEmail(), std::nullopt);

    m_server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "tok-2"}, {"user", kUser}}));
    testsupport::awaitTask(auth->signInAgainAs(QStringLiteral("other@shop.in")));
    EXPECT_EQ(testsupport::awaitTask(auth->login("other@shop.in", "pw")), std::nullopt);
    EXPECT_EQ(auth->signInAgainEmail(), std::nullopt);
}

TEST_F(AuthServiceTest, AvatarUpload) {
    auto auth = signedIn();
    m_server.on("POST", "/auth/avatar",
                FakeReply::json(200, {{"user", {{"avatar_url", "https://cdn/new.jpg"}}}}));

    // Bytes that are not a picture are refused before any request is sent.
    EXPECT_EQ(testsupport::awaitTask(auth->uploadAvatar(QByteArray("this is a text file, not a photo"))),
              text("Could not open this picture. Choose a photo."));
    EXPECT_EQ(m_server.requests().size(), 0u);

    // A 1024x768 PNG is sent as a single JPEG file scaled to 512x384, keeping its proportions.
    EXPECT_EQ(testsupport::awaitTask(auth->uploadAvatar(pngOf(1024, 768))), std::nullopt);
    EXPECT_EQ(auth->avatarUrl(), text("https://cdn/new.jpg"));
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].files.size(), 1u);
    const QImage sent = QImage::fromData(QByteArray::fromStdString(requests[0].files[0].content), "JPEG");
    EXPECT_EQ(sent.size(), QSize(512, 384));

    // Failures use the server message, or else the fallback, and leave the current photo URL
    // alone.
    m_server.on("POST", "/auth/avatar", FakeReply::json(413, {{"message", "Photo too large."}}));
    EXPECT_EQ(testsupport::awaitTask(auth->uploadAvatar(pngOf(20, 20))), text("Photo too large."));
    m_server.on("POST", "/auth/avatar", FakeReply::empty(500));
    EXPECT_EQ(testsupport::awaitTask(auth->uploadAvatar(pngOf(20, 20))), text("Could not upload photo."));
    EXPECT_EQ(auth->avatarUrl(), text("https://cdn/new.jpg"));
}

// Forces the paths that log: store write and delete failures, a 500 on logout and a 422 on
// password change. It then checks that no log line contains "SECRET", which appears in the token
// and both passwords; the non-empty check shows that logging was captured at all.
TEST_F(AuthServiceTest, NoLogLineCarriesATokenOrAPassword) {
    m_store->failWrite = true;
    m_store->failRemove = true;
    LogCapture logs;
    m_server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "TOKEN-SECRET"}, {"user", kUser}}));
    m_server.on("POST", "/auth/logout", FakeReply::text(500, "nope", "text/plain"));
    m_server.on("POST", "/auth/change-password", FakeReply::json(422, {{"message", "Weak"}}));
    auto auth = makeAuth();
    EXPECT_EQ(testsupport::awaitTask(auth->login("a@b.in", "PASSWORD-SECRET")), std::nullopt);
    (void)testsupport::awaitTask(auth->changePassword("PASSWORD-SECRET", "PASSWORD-SECRET-2"));
    testsupport::awaitTask(auth->logout());
    EXPECT_FALSE(logs.lines().isEmpty());
    EXPECT_FALSE(logs.joined().contains(QStringLiteral("SECRET"))) << logs.joined().toStdString();
}
