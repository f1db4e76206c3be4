/*
 * Checks the ApiReading helpers that turn an ApiResponse, meaning an optional JSON body plus an
 * HTTP status, into typed outcomes. checkSession passes a request's token to a rejection hook.
 * keyed and wholeBody read values for plain reads. document reads the result of a write, carrying
 * the replayed flag, the server's error code and the refused body. Every case builds its response
 * with answer() and parses with parseNamed, so a parse failure shows up as a failed outcome.
 */
#include "services/ApiReading.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Smallest parsed type; the defaulted equality lets EXPECT_EQ compare optional values of it.
struct Named {
    std::string name;
    bool operator==(const Named&) const = default;
};

// Uses at() and get<std::string>(), so a missing "name" or a non-string value fails instead of
// yielding a default.
Named parseNamed(const Json& j) {
    return Named{j.at("name").get<std::string>()};
}

// ApiResponse is built body first, then status.
ApiResponse answer(int status, std::optional<Json> body) {
    return ApiResponse{std::move(body), status};
}

} // namespace

// Only 401 reaches the hook, with the token that was passed for that request; 403 and 200 are
// ignored, a 401 with a body still counts, and an empty hook on a 401 must not crash or record
// anything.
TEST(ApiReadingTest, SessionHookHearsEach401WithThatRequestsToken) {
    std::vector<QString> heard;
    const SessionRejectedHook hook = [&heard](const QString& token) {
        heard.push_back(token);
    };

    ApiReading::checkSession(hook, QStringLiteral("t1"), answer(401, std::nullopt));
    ApiReading::checkSession(hook, QStringLiteral("t1"), answer(403, std::nullopt));
    ApiReading::checkSession(hook, QStringLiteral("t1"), answer(200, Json::object()));
    ApiReading::checkSession(hook, QStringLiteral("t2"), answer(401, Json{{"message", "expired"}}));
    ApiReading::checkSession(SessionRejectedHook(), QStringLiteral("t3"), answer(401, std::nullopt));

    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("t1"), QStringLiteral("t2")}));
}

TEST(ApiReadingTest, KeyedReadNeeds200AndTheObject) {
    const auto ok = ApiReading::keyed<Named>(answer(200, Json{{"shop", {{"name", "Asha Medicals"}}}}), "shop",
                                             parseNamed);
    EXPECT_EQ(ok.value, std::optional<Named>(Named{"Asha Medicals"}));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.message, std::nullopt);

    struct Case {
        const char* name;
        ApiResponse response;
        int status;
        const char* message;
    };
    // Each case fails for a different reason: missing key, status other than exactly 200,
    // unparsable value, status 0 for no answer, and a server "message" that replaces the generic
    // "error N" sentence.
    const std::vector<Case> cases = {
        {"200 without the key", answer(200, Json{{"other", 1}}), 200,
         "Something went wrong (error 200). Please try again."},
        {"201 is not a read success", answer(201, Json{{"shop", {{"name", "x"}}}}), 201,
         "Something went wrong (error 201). Please try again."},
        {"value of the wrong type", answer(200, Json{{"shop", {{"name", 5}}}}), 200,
         "Something went wrong (error 200). Please try again."},
        {"no answer", answer(0, std::nullopt), 0, "No internet connection."},
        {"server sentence", answer(404, Json{{"message", "No shop yet"}}), 404, "No shop yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = ApiReading::keyed<Named>(c.response, "shop", parseNamed);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, std::optional<QString>(QString::fromUtf8(c.message)));
    }

    // wholeBody parses the entire body rather than one key.
    const auto whole = ApiReading::wholeBody<Named>(answer(200, Json{{"name", "list"}}), parseNamed);
    EXPECT_EQ(whole.value, std::optional<Named>(Named{"list"}));
}

TEST(ApiReadingTest, DocumentWriteResults) {
    // A 201 is accepted here and reported as status 200, and no error or body is kept on success.
    const auto created = ApiReading::document<Named>(
        answer(201, Json{{"party", {{"name", "Ravi"}}}, {"replayed", true}}), "party", parseNamed);
    EXPECT_EQ(created.value, std::optional<Named>(Named{"Ravi"}));
    EXPECT_EQ(created.status, 200);
    EXPECT_TRUE(created.replayed);
    EXPECT_EQ(created.error, std::nullopt);
    EXPECT_EQ(created.body, std::nullopt);

    // replayed is set only by a JSON boolean true; the string "true" does not count.
    const auto notReplayed = ApiReading::document<Named>(
        answer(200, Json{{"party", {{"name", "Ravi"}}}, {"replayed", "true"}}), "party", parseNamed);
    EXPECT_FALSE(notReplayed.replayed);

    const Json refusal =
        Json::parse(R"({"error":"duplicate_phone","errors":{"phone":["Phone already used"]}})");
    // On refusal the code comes from "error", the sentence from the first entry under "errors",
    // and the whole body is kept for callers.
    const auto refused = ApiReading::document<Named>(answer(422, refusal), "party", parseNamed);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.error, std::optional<QString>(QStringLiteral("duplicate_phone")));
    EXPECT_EQ(refused.message, std::optional<QString>(QStringLiteral("Phone already used")));
    EXPECT_EQ(refused.body, std::optional<Json>(refusal));

    // A status with no body gives no error code, no body and the generic sentence built from the
    // status.
    const auto bare = ApiReading::document<Named>(answer(500, std::nullopt), "party", parseNamed);
    EXPECT_EQ(bare.error, std::nullopt);
    EXPECT_EQ(bare.body, std::nullopt);
    EXPECT_EQ(bare.message,
              std::optional<QString>(QStringLiteral("Something went wrong (error 500). Please try again.")));
}
