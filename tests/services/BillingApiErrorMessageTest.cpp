/*
 * Table test of BillingApi::errorMessage, which turns an HTTP status and an optional parsed body
 * into one sentence for the user. The cases fix the order of choice: status 0 always means no
 * connection, whatever the body, and 401 always means an expired session. Next comes the first
 * message of the first field, in the server's key order, whose list is not empty. After that comes
 * a non-empty string message, and otherwise a generic sentence naming the status, even for 200.
 */
#include "services/BillingApi.h"

#include <gtest/gtest.h>

namespace {

// Bodies are parsed from text so the key order is the server's, as on the wire.
std::optional<Json> parsed(const char* text) {
    // A null body text stands for a reply without a body.
    if (!text)
        return std::nullopt;
    return Json::parse(text);
}

} // namespace

TEST(BillingApiErrorMessageTest, SentenceTable) {
    struct Case {
        int status;
        const char* body;
        const char* sentence;
    };
    // A number in a field list is rendered as its text ("5"). An errors value that is not an
    // object falls through to the message, and a message that is a number, an object or empty
    // gives the generic sentence.
    const Case cases[] = {
        {0, nullptr, "No internet connection."},
        {0, R"({"message":"Server says hi"})", "No internet connection."},
        {401, R"({"message":"Token expired","errors":{"a":["x"]}})",
         "Your session has expired. Please log in again."},
        {422, R"({"message":"Invalid","errors":{"phone":["Phone is too short","Phone must be digits"]}})",
         "Phone is too short"},
        // The first field in the server's order, not the alphabetical one.
        {422, R"({"errors":{"zeta":["Zeta first"],"alpha":["Alpha second"]}})", "Zeta first"},
        {422, R"({"errors":{},"message":"Check the form"})", "Check the form"},
        {422, R"({"errors":{"name":[],"phone":["Later field"]}})",
         "Something went wrong (error 422). Please try again."},
        {422, R"({"errors":{"name":[],"phone":["Later field"]},"message":"Fallback"})", "Fallback"},
        {422, R"({"errors":{"qty":[5]}})", "5"},
        {422, R"({"errors":["not","an","object"],"message":"Use me"})", "Use me"},
        {400, R"({"message":42})", "Something went wrong (error 400). Please try again."},
        {400, R"({"message":{"text":"nested"}})", "Something went wrong (error 400). Please try again."},
        {400, R"({"message":""})", "Something went wrong (error 400). Please try again."},
        {409, R"({"message":"Bill already cancelled","error":"already_cancelled"})",
         "Bill already cancelled"},
        {500, nullptr, "Something went wrong (error 500). Please try again."},
        {200, R"({"ok":true})", "Something went wrong (error 200). Please try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + (c.body ? c.body : "<none>"));
        EXPECT_EQ(BillingApi::errorMessage(c.status, parsed(c.body)), QString::fromUtf8(c.sentence));
    }
}
