/*
 * Checks that Utf8Arguments::isValid accepts only well-formed UTF-8, refusing overlong forms,
 * surrogates, values past the last code point, bad lead bytes and cut-short sequences, and that
 * afterProgram drops the program name and empties each invalid argument.
 */
#include "common/Utf8Arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Utf8ArgumentsTest, KeepsUtf8TextAndEmptiesAnyOtherBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", "stock.csv", true},
        {"empty", "", true},
        {"devanagari", "\xE0\xA4\xA6\xE0\xA4\xB5\xE0\xA4\xBE", true},
        {"rupee sign", "\xE2\x82\xB9 100", true},
        {"four bytes", "pill \xF0\x9F\x92\x8A", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"FF FE", "\xFF\xFE", false},
        {"latin-1 e acute", "caf\xE9", false},
        {"lone continuation byte", "a\x80", false},
        {"cut short at the end", "a\xE2\x82", false},
        {"cut short inside", "\xE2\x82z", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past the last code point", "\xF4\x90\x80\x80", false},
        {"F5 lead byte", "\xF5\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8Arguments::isValid(c.bytes), c.valid);
    }

    // With argc 5 the five entries give four arguments: the invalid one becomes an empty string in
    // its place, so positions still match argv from index 1; with argc 1 only the program name is
    // present and the list is empty.
    const char* argv[] = {"quillora", "a", "\xFF\xFE", "", "\xE2\x82\xB9"};
    EXPECT_EQ(Utf8Arguments::afterProgram(5, argv), (std::vector<std::string>{"a", "", "", "\xE2\x82\xB9"}));
    EXPECT_EQ(Utf8Arguments::afterProgram(1, argv), std::vector<std::string>{});
}
