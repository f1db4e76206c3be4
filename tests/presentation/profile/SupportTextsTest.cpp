/*
 * Checks the texts the profile screen builds for contacting support: the signature added under
 * every message, the feedback and chat-greeting bodies, the chat link made from a configured
 * number, and the order in which the password form names its first problem. Each expectation is an
 * exact string, so any change to wording, separators, stars or line breaks in those helpers has to
 * be matched here.
 */
#include "presentation/screens/profile/ProfileChecks.h"
#include "presentation/screens/profile/SupportLink.h"
#include "presentation/screens/profile/SupportMessages.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The second line of every signature is the fixed product label with the platform name from
// SupportMessages, so the expectations hold on whichever platform the tests are built.
const QString kProduct = QStringLiteral("Quillora v1.0.0 (") + SupportMessages::kPlatformName + ")";

} // namespace

TEST(SupportMessagesTest, Signature) {
    // `first` is the expected first line of the signature; the whole signature is that line, a
    // newline, then kProduct.
    struct Case {
        std::optional<QString> name;
        std::optional<QString> email;
        QString first;
    };
    // An empty string and std::nullopt act alike: either drops its part together with the middle
    // dot. With both empty, only the dash and a space remain.
    const Case cases[] = {
        {"Asha Rao", "asha@shop.in", "\u2014 Asha Rao \u00b7 asha@shop.in"},
        {"Asha Rao", "", "\u2014 Asha Rao"},
        {"Asha Rao", std::nullopt, "\u2014 Asha Rao"},
        {std::nullopt, "asha@shop.in", "\u2014 asha@shop.in"},
        {"", "", "\u2014 "},
    };
    for (const Case& c : cases) {
        // The trace names the expected line, because the inputs alone do not tell the two
        // empty-versus-missing cases apart in a failure.
        SCOPED_TRACE(c.first.toStdString());
        EXPECT_EQ(SupportMessages::signature(c.name, c.email), c.first + "\n" + kProduct);
    }
#ifdef Q_OS_WIN
    // Only Windows builds pin the platform name to a literal; on other platforms it is checked
    // only through kProduct.
    EXPECT_EQ(SupportMessages::kPlatformName, QStringLiteral("Windows"));
#endif
}

TEST(SupportMessagesTest, FeedbackAndGreeting) {
    const QString sig = SupportMessages::signature(QStringLiteral("Asha"), std::nullopt);
    // The rating gives that many filled stars, then hollow ones up to five, so 3 gives three
    // filled and two hollow. An empty comment leaves out its paragraph, so the stars line is
    // followed by one blank line and then the signature.
    EXPECT_EQ(SupportMessages::feedback(3, {}, sig),
              "Quillora feedback: \u2605\u2605\u2605\u2606\u2606 (3/5)\n\n" + sig);
    EXPECT_EQ(SupportMessages::feedback(5, "Great app", sig),
              "Quillora feedback: \u2605\u2605\u2605\u2605\u2605 (5/5)\n\nGreat app\n\n" + sig);
    EXPECT_EQ(SupportMessages::feedback(1, "x", sig),
              "Quillora feedback: \u2605\u2606\u2606\u2606\u2606 (1/5)\n\nx\n\n" + sig);
    // Three newlines after the greeting leave two empty lines between it and the signature, room
    // for the user to type.
    EXPECT_EQ(SupportMessages::chatGreeting(sig), "Hi Quillora support,\n\n\n" + sig);
}

TEST(SupportLinkTest, NumberShape) {
    struct Case {
        const char* number;
        bool valid;
    };
    // Accepted are 6 to 15 digits with at most one leading plus. Spaces, dashes, a second plus,
    // digits of another script, a trailing newline, other characters and the empty string are
    // refused; 5 and 16 digits are the bounds just outside.
    const Case cases[] = {{"+919876543210", true},
                          {"919876543210", true},
                          {"123456", true},
                          {"123456789012345", true},
                          {"12345", false},
                          {"1234567890123456", false},
                          {"+", false},
                          {"++919876543210", false},
                          {"+91 98765 43210", false},
                          {"91-98765", false},
                          {"wa.me/1", false},
                          {"١٢٣٤٥٦٧", false},
                          {"919876543210\n", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(SupportLink::isValidNumber(QString::fromUtf8(c.number)), c.valid);
        // chatUrl must agree with isValidNumber: it gives a URL exactly when the number is valid
        // and nothing otherwise.
        EXPECT_EQ(SupportLink::chatUrl(QString::fromUtf8(c.number), "hi").has_value(), c.valid);
    }
}

TEST(SupportLinkTest, MessageIsPercentEncodedOnTheFixedAddress) {
    // The message mixes characters that would otherwise act as URL syntax (plus, ampersand,
    // equals, question mark, hash, slash), a newline and a non-ASCII star.
    const auto url = SupportLink::chatUrl("+919876543210", "a+b & c=d?\n\u2605#/");
    ASSERT_TRUE(url.has_value());
    // The leading plus is dropped from the number in the path, and every reserved character of the
    // text is percent-encoded, the star as its three UTF-8 bytes, so the message cannot add query
    // fields or change the path.
    EXPECT_EQ(url->toEncoded(),
              QByteArray("https://wa.me/919876543210?text=a%2Bb%20%26%20c%3Dd%3F%0A%E2%98%85%23%2F"));
    // The host stays the fixed one whatever the message holds.
    EXPECT_EQ(url->host(), QStringLiteral("wa.me"));
}

TEST(SupportLinkTest, NumberFromConfiguration) {
    // Only a non-empty string under support_whatsapp counts. An empty string, null, a number, a
    // missing key, a document that is not an object, or no configuration at all each give
    // std::nullopt.
    EXPECT_EQ(SupportLink::numberFrom(Json{{"support_whatsapp", "+919876543210"}}),
              QStringLiteral("+919876543210"));
    EXPECT_EQ(SupportLink::numberFrom(Json{{"support_whatsapp", ""}}), std::nullopt);
    EXPECT_EQ(SupportLink::numberFrom(Json{{"support_whatsapp", nullptr}}), std::nullopt);
    EXPECT_EQ(SupportLink::numberFrom(Json{{"support_whatsapp", 919876543210LL}}), std::nullopt);
    EXPECT_EQ(SupportLink::numberFrom(Json{{"x", 1}}), std::nullopt);
    EXPECT_EQ(SupportLink::numberFrom(Json::array()), std::nullopt);
    EXPECT_EQ(SupportLink::numberFrom(std::nullopt), std::nullopt);
}

TEST(ProfileChecksTest, PasswordOrderOfChecks) {
    // Each call passes the checks before the one it expects, which pins their order: empty fields
    // first, then a new password under 8 characters, then a mismatch with the repeat. Only the
    // first problem found is returned.
    EXPECT_EQ(ProfileChecks::passwordProblem("", "short", "other"),
              QStringLiteral("Please fill in all fields"));
    EXPECT_EQ(ProfileChecks::passwordProblem("old", "short", "other"),
              QStringLiteral("The new password needs at least 8 characters"));
    EXPECT_EQ(ProfileChecks::passwordProblem("old", "12345678", ""),
              QStringLiteral("New passwords do not match"));
    // Exactly 8 characters is the shortest new password accepted, and with all checks passed the
    // result is std::nullopt.
    EXPECT_EQ(ProfileChecks::passwordProblem("old", "12345678", "12345678"), std::nullopt);
}
