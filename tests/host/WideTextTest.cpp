/*
 * Checks WideText::toUtf8, which turns a null-terminated UTF-16 string into UTF-8, reads at most
 * kMaxUnits units, and gives an empty string for null input or for any lone or reversed surrogate.
 * It also checks argumentsAfterProgram, which converts each entry after the first.
 */
#include "common/WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WideTextTest, ConvertsValidTextAndRejectsLoneSurrogates) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string utf8;
    };
    const Case cases[] = {
        {"ascii", u"stock.csv", "stock.csv"},
        {"empty", u"", ""},
        {"devanagari", u"\u0926\u0935\u093E", "\xE0\xA4\xA6\xE0\xA4\xB5\xE0\xA4\xBE"},
        {"rupee sign", u"\u20B9 100", "\xE2\x82\xB9 100"},
        {"surrogate pair", u"pill \U0001F48A", "pill \xF0\x9F\x92\x8A"},
        {"lone high surrogate", std::u16string(u"a") + char16_t(0xD83D) + u"b", ""},
        {"lone high surrogate at the end", std::u16string(u"a") + char16_t(0xD83D), ""},
        {"lone low surrogate", std::u16string(u"a") + char16_t(0xDC8A), ""},
        {"reversed pair", std::u16string() + char16_t(0xDC8A) + char16_t(0xD83D), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WideText::toUtf8(c.text.c_str()), c.utf8);
    }
    EXPECT_EQ(WideText::toUtf8(nullptr), "");
}

TEST(WideTextTest, ConvertsAtMostTheCapOfUnits) {
    // Ten units past the cap: only the first kMaxUnits convert, so the result is cut short rather
    // than refused.
    const std::u16string longText(WideText::kMaxUnits + 10, u'x');
    EXPECT_EQ(WideText::toUtf8(longText.c_str()), std::string(WideText::kMaxUnits, 'x'));

    // A pair cut in two by the cap leaves a lone surrogate behind, so nothing converts.
    std::u16string cut(WideText::kMaxUnits - 1, u'x');
    // After kMaxUnits - 1 letters, the high surrogate is the unit at the cap and its low half lies
    // past it.
    cut += u"\U0001F48A";
    EXPECT_EQ(WideText::toUtf8(cut.c_str()), "");
}

TEST(WideTextTest, OneEntryPerArgumentAfterTheProgram) {
    const std::u16string program = u"C:\\Program Files\\Quillora\\Quillora.exe";
    const std::u16string lone = std::u16string(u"bad") + char16_t(0xD800);
    struct Case {
        const char* what;
        std::vector<const char16_t*> argv;
        std::vector<std::string> arguments;
    };
    // An empty vector gives an empty list, as the program name alone does; an entry that cannot
    // convert becomes an empty string, so later arguments keep their indexes.
    const Case cases[] = {
        {"no arguments", {program.c_str()}, {}},
        {"nothing at all", {}, {}},
        {"an empty one in the middle", {program.c_str(), u"a", u"", u"b"}, {"a", "", "b"}},
        {"an unconvertible one keeps its place", {program.c_str(), u"a", lone.c_str(), u"b"}, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WideText::argumentsAfterProgram(c.argv), c.arguments);
    }
}
