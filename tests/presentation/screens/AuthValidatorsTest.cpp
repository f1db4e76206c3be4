/*
 * Table-driven checks of the pure validators for e-mail, required text, password and the reset
 * code. Each Case pairs an input with the error message it should give, or with nullopt when the
 * input is accepted. check runs any validator with the shared signature over a table and traces
 * the failing input.
 */
#include "presentation/screens/auth/AuthValidators.h"
#include "presentation/screens/auth/LabeledCodeField.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QString text;
    std::optional<QString> error;
};

// Any validator passed here must take a const QString& and return an optional message, so the same
// tables work for all four functions.
void check(const std::vector<Case>& cases, std::optional<QString> (*validator)(const QString&)) {
    for (const Case& c : cases) {
        // The trace names the input, because a table failure would otherwise show only the two
        // messages.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(validator(c.text), c.error);
    }
}

} // namespace

// Blank input in any form, from a null string to only tabs and newlines, counts as missing.
// Surrounding spaces are accepted. Inner white space, a doubled or second @, an empty local part
// and a domain without a dot, or with an empty label, are invalid. Case does not matter.
TEST(AuthValidatorsTest, Email) {
    const QString empty = QStringLiteral("Enter your email");
    const QString invalid = QStringLiteral("Enter a valid email");
    check({{QString(), empty},
           {QStringLiteral(""), empty},
           {QStringLiteral("   "), empty},
           {QStringLiteral("\t\n"), empty},
           {QStringLiteral("asha@shop.in"), std::nullopt},
           {QStringLiteral("  asha@shop.in  "), std::nullopt},
           {QStringLiteral("a@b.c"), std::nullopt},
           {QStringLiteral("asha.k+stock@mail.shop.co.in"), std::nullopt},
           {QStringLiteral("asha@shop"), invalid},
           {QStringLiteral("asha shop@x.in"), invalid},
           {QStringLiteral("asha@sh op.in"), invalid},
           {QStringLiteral("asha@@shop.in"), invalid},
           {QStringLiteral("asha@shop@x.in"), invalid},
           {QStringLiteral("@shop.in"), invalid},
           {QStringLiteral("asha@.in"), invalid},
           {QStringLiteral("asha@shop."), invalid},
           {QStringLiteral("asha@shop.in\nx"), invalid},
           // A no-break space inside is white space too.
           {QStringLiteral("asha\u00A0k@shop.in"), invalid},
           {QStringLiteral("ASHA@SHOP.IN"), std::nullopt}},
          &AuthValidators::email);
}

// Only white space counts as empty. A value with text inside is accepted with its spaces.
TEST(AuthValidatorsTest, Required) {
    check({{QString(), QStringLiteral("Required")},
           {QStringLiteral("    "), QStringLiteral("Required")},
           {QStringLiteral(" x "), std::nullopt},
           {QStringLiteral("secret"), std::nullopt}},
          &AuthValidators::required);
}

// Only the empty string is missing. One space is too short rather than missing, and eight spaces
// pass. Length is counted in UTF-16 units: four emoji make 4 × 2 = 8 and pass, while two emoji
// make 4 and fail.
TEST(AuthValidatorsTest, PasswordCountsUntrimmedCodeUnits) {
    const QString tooShort = QStringLiteral("At least 8 characters");
    check({{QString(), QStringLiteral("Enter a password")},
           {QStringLiteral(""), QStringLiteral("Enter a password")},
           {QStringLiteral("1234567"), tooShort},
           {QStringLiteral(" "), tooShort},
           {QStringLiteral("12345678"), std::nullopt},
           {QStringLiteral("        "), std::nullopt},
           {QStringLiteral(" abc123 "), std::nullopt},
           // Two emoji are four UTF-16 code units.
           {QStringLiteral("\U0001F600\U0001F600"), tooShort},
           {QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600"), std::nullopt}},
          &AuthValidators::password);
}

// Exactly six characters after trimming: five and seven fail, and " 123456 " passes.
TEST(AuthValidatorsTest, ResetCode) {
    const QString error = QStringLiteral("Enter the 6-digit code");
    check({{QString(), error},
           {QStringLiteral("12345"), error},
           {QStringLiteral("1234567"), error},
           {QStringLiteral("123456"), std::nullopt},
           {QStringLiteral(" 123456 "), std::nullopt}},
          &LabeledCodeField::validateCode);
}
