/*
 * Tests the profile avatar. The fetcher's URL and decoding rules are checked on their own. The
 * screen is then checked against the fake server: showing a served photo, keeping the initials
 * when loading fails, and refusing plain-HTTP pictures of other hosts. The choose, upload and
 * remove flows are checked with their failure messages. Tests that sign in again first hide the
 * window and open a fresh screen, so each case starts from its own avatar URL.
 */
#include "ProfileFixture.h"

#include "presentation/screens/profile/ProfileAvatar.h"
#include "presentation/screens/profile/ProfileHeader.h"
#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/TapTarget.h"
#include "services/AuthService.h"
#include "services/AvatarFetcher.h"
#include "support/Waiting.h"

#include <QBuffer>
#include <QImage>

namespace {

// Builds in memory the PNG of a square image of one colour with the given side. For example,
// png(80) is the served photo, and png(200) and png(300) fall either side of the 256 limit in the
// decoding test.
QByteArray png(int side, QColor colour = Qt::red) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AvatarTest : public ProfileFixture {
protected:
    // A photo on the fake server. Tests reach no other host: a name lookup still running when the
    // program ends is reported as a leak.
    QString servedPhoto() {
        // The fake server answers the photo path with the PNG bytes as a 200 image/png reply. The
        // URL returned points at the fake server's own base address.
        m_server.on("GET", "/files/me.png", FakeReply::text(200, png(80).toStdString(), "image/png"));
        return m_server.baseUrl() + "/files/me.png";
    }
};

} // namespace

TEST(AvatarFetcherRules, OnlyHttpsUnlessLoopbackIsAllowed) {
    struct Case {
        const char* url;
        bool allowLoopback;
        bool allowed;
    };
    // The cases expect https to be allowed unless the URL carries a user and password. Plain http
    // is allowed only for a loopback address or localhost, and only when loopback is allowed.
    // Other schemes, a relative path and the empty URL are refused either way.
    const Case cases[] = {
        {"https://cdn.example.com/a.jpg", false, true},
        {"http://cdn.example.com/a.jpg", false, false},
        {"http://cdn.example.com/a.jpg", true, false},
        {"http://127.0.0.1:8080/a.jpg", false, false},
        {"http://127.0.0.1:8080/a.jpg", true, true},
        {"http://localhost/a.jpg", true, true},
        {"https://user:pw@cdn.example.com/a.jpg", false, false},
        {"file:///etc/passwd", true, false},
        {"ftp://cdn.example.com/a.jpg", false, false},
        {"/relative/a.jpg", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AvatarFetcher::isAllowed(QUrl(QString::fromLatin1(c.url)), c.allowLoopback), c.allowed);
    }
}

TEST(AvatarFetcherRules, DecodingRefusesOversizedPictures) {
    AvatarFetcher::Options options;
    // With maxSide 256, a 200-pixel square passes and a 300-pixel one is refused. Lowering
    // maxBytes to 100 then refuses the same 200-pixel PNG because its encoded bytes exceed the
    // limit.
    options.maxSide = 256;
    options.maxBytes = 1 << 20;
    EXPECT_TRUE(AvatarFetcher::decode(png(200), options).has_value());
    EXPECT_FALSE(AvatarFetcher::decode(png(300), options).has_value()); // too many pixels
    EXPECT_FALSE(AvatarFetcher::decode("not a picture", options).has_value());
    options.maxBytes = 100;
    EXPECT_FALSE(AvatarFetcher::decode(png(200), options).has_value()); // too many bytes
}

TEST_F(AvatarTest, PhotoIsShownAndFetchedWithoutTheToken) {
    signIn("Asha Rao", "asha@shop.in", servedPhoto());
    ProfileScreen* screen = showScreen(800);
    ProfileAvatar* avatar = screen->header()->avatar();
    // The photo arrives asynchronously, so the test waits for the avatar to switch before looking
    // at the request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatar->showsPhoto(); }, testsupport::kEventWaitMs));
    const auto requests = m_server.requestsTo("GET", "/files/me.png");
    ASSERT_EQ(requests.size(), 1U);
    // The picture request carries neither the bearer token nor a cookie, even though the user is
    // signed in.
    EXPECT_FALSE(requests[0].header("Authorization").has_value());
    EXPECT_FALSE(requests[0].header("Cookie").has_value());
}

TEST_F(AvatarTest, InitialsStayWhenThePictureCannotBeLoaded) {
    struct Case {
        const char* name;
        FakeReply reply;
    };
    // Each reply must leave the initials in place: a 404, an HTML body, and a 6 MiB body labelled
    // image/png.
    const Case cases[] = {
        {"missing", FakeReply::json(404, Json::object())},
        {"not a picture", FakeReply::text(200, "<html>hello</html>", "text/html")},
        {"too large", FakeReply::text(200, std::string(6 * 1024 * 1024, 'x'), "image/png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded requests and the route are reset per case, so the waits below see only this
        // case's fetch.
        m_server.clearRequests();
        m_server.on("GET", "/files/me.png", c.reply);
        m_window->hide();
        signIn("Asha Rao", "asha@shop.in", m_server.baseUrl() + "/files/me.png");
        ProfileScreen* screen = showScreen(800);
        // Waiting first for the request and then for loading to end makes the checks below see the
        // settled state, not the one before the fetch began.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server.requestsTo("GET", "/files/me.png").empty(); },
                                    testsupport::kEventWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isPhotoLoading(); }, testsupport::kEventWaitMs));
        EXPECT_FALSE(screen->header()->avatar()->showsPhoto());
        // The initials are the first letters of the two words of the signed-in name.
        EXPECT_EQ(screen->header()->avatar()->initials(), QStringLiteral("AR"));
    }
}

TEST_F(AvatarTest, PlainHttpPicturesOfOtherHostsAreNeverFetched) {
    signIn("Asha Rao", "asha@shop.in", "http://192.0.2.10/me.png");
    ProfileScreen* screen = showScreen(800);
    // Refused before anything was sent: no picture is on its way.
    EXPECT_FALSE(screen->isPhotoLoading());
    EXPECT_FALSE(screen->header()->avatar()->showsPhoto());
}

TEST_F(AvatarTest, RemovePhotoIsOfferedOnlyWithAPhoto) {
    // The photo menu always offers choosing a picture, but offers removal only when the user has
    // an avatar URL. popUntilFirst closes the menu before the next round.
    for (const bool hasPhoto : {false, true}) {
        SCOPED_TRACE(hasPhoto);
        m_window->hide();
        signIn("Asha Rao", "asha@shop.in", hasPhoto ? std::optional<QString>(servedPhoto()) : std::nullopt);
        ProfileScreen* screen = showScreen(800);
        click(screen->header()->avatar());
        ASSERT_NE(onTop<TapTarget>("choosePhoto"), nullptr);
        EXPECT_EQ(onTop<TapTarget>("removePhoto") != nullptr, hasPhoto);
        m_nav->popUntilFirst();
    }
}

TEST_F(AvatarTest, ChoosingAPictureUploadsIt) {
    // The upload reply is held back 150 ms so the busy state can be observed. Its body gives the
    // new avatar URL, which the screen then fetches from the second route.
    m_server.on("POST", "/auth/avatar",
                FakeReply::json(
                    200, {{"user", {{"avatar_url", (m_server.baseUrl() + "/files/new.png").toStdString()}}}})
                    .after(std::chrono::milliseconds(150)));
    m_server.on("GET", "/files/new.png", FakeReply::text(200, png(64, Qt::blue).toStdString(), "image/png"));
    ProfileScreen* screen = showScreen(800);
    // The picker hands back a 900-pixel file. The screen asks the picker for at most 512 by 512
    // pixels at quality 85.
    m_images->answer = writeFile("pick.png", png(900));
    click(screen->header()->avatar());
    click(onTop<TapTarget>("choosePhoto"));
    EXPECT_EQ(m_images->calls, 1);
    EXPECT_EQ(m_images->lastRequest.maxWidth, 512);
    EXPECT_EQ(m_images->lastRequest.maxHeight, 512);
    EXPECT_EQ(m_images->lastRequest.quality, 85);
    // Busy while the upload runs: the veil is up and clicks do nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->avatarBusy(); }, testsupport::kEventWaitMs));
    EXPECT_FALSE(screen->header()->avatar()->isEnabled());
    // A click while the upload is busy opens no menu, so the profile screen stays on top.
    click(screen->header()->avatar());
    EXPECT_EQ(topPage(), screen);
    EXPECT_TRUE(waitForBar("Profile photo updated")) << barText().toStdString();
    EXPECT_FALSE(screen->avatarBusy());
    // Only one upload was sent despite the extra click.
    EXPECT_EQ(m_server.requestsTo("POST", "/auth/avatar").size(), 1U);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return screen->header()->avatar()->showsPhoto(); }, testsupport::kEventWaitMs));
}

TEST_F(AvatarTest, PhotoFailures) {
    ProfileScreen* screen = showScreen(800);
    // The picker cannot be opened.
    m_images->fail = true;
    click(screen->header()->avatar());
    click(onTop<TapTarget>("choosePhoto"));
    EXPECT_TRUE(waitForBar("Could not open the photo picker.")) << barText().toStdString();
    EXPECT_FALSE(screen->avatarBusy());
    // Cancelled: nothing happens.
    m_images->fail = false;
    // With no answer set, the picker returns no file, which stands for the user cancelling.
    m_images->answer.reset();
    m_nav->messages()->clear();
    // The call count lets the wait below tell that the picker was asked, since a cancel leaves
    // nothing else to wait for.
    const int picks = m_images->calls;
    click(screen->header()->avatar());
    click(onTop<TapTarget>("choosePhoto"));
    // The picker answers at once: once asked, the screen has done all it does with no picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_images->calls == picks + 1; }, testsupport::kEventWaitMs));
    EXPECT_FALSE(screen->avatarBusy());
    EXPECT_EQ(barText(), QString());
    EXPECT_TRUE(m_server.requestsTo("POST", "/auth/avatar").empty());
    // The server refuses the removal: its sentence is shown.
    m_window->hide();
    signIn("Asha Rao", "asha@shop.in", servedPhoto());
    screen = showScreen(800);
    // A 500 reply with a message field shows that text as is.
    m_server.on("DELETE", "/auth/avatar", FakeReply::json(500, {{"message", "Storage is down."}}));
    click(screen->header()->avatar());
    click(onTop<TapTarget>("removePhoto"));
    EXPECT_TRUE(waitForBar("Storage is down.")) << barText().toStdString();
    EXPECT_FALSE(screen->avatarBusy());
}

TEST_F(AvatarTest, RemovingThePhotoShowsTheInitials) {
    signIn("Asha Rao", "asha@shop.in", servedPhoto());
    ProfileScreen* screen = showScreen(800);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->header()->avatar()->showsPhoto(); }, testsupport::kEventWaitMs));
    // The removal reply carries a null avatar URL. It clears the auth service's URL, and the
    // avatar falls back to initials.
    m_server.on("DELETE", "/auth/avatar", FakeReply::json(200, {{"user", {{"avatar_url", nullptr}}}}));
    click(screen->header()->avatar());
    click(onTop<TapTarget>("removePhoto"));
    EXPECT_TRUE(waitForBar("Profile photo removed")) << barText().toStdString();
    EXPECT_FALSE(m_auth->avatarUrl().has_value());
    EXPECT_FALSE(screen->header()->avatar()->showsPhoto());
}
