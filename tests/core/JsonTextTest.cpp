/*
 * Checks that JsonObjectText, which writes an object's text one field at a time, gives exactly the
 * bytes that Json::dump() gives for the same object. The checks cover strings that need escaping,
 * integers at both ends of qint64, reals, null and the empty object. Each builder is consumed by
 * take() on an rvalue, so the finished text is handed over rather than read from a builder that is
 * still in use.
 */
#include "core/JsonText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The outbox text written field by field must be the very bytes Json::dump() gives for the same
// object: the server parses either, but merged entries and tests compare texts.
TEST(JsonObjectTextTest, WritesWhatDumpWritesForAwkwardValues) {
    // Every C0 control character plus DEL, each of which has to be escaped, or left as is, exactly
    // the way dump() does it.
    std::string controls;
    for (char c = 0; c < 0x20; ++c)
        controls += c;
    controls += "\x7f";
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("C:\\stock\\new"),
        QString::fromStdString(controls),
        QStringLiteral("line\nbreak\ttab\rreturn"),
        QStringLiteral("पैरासिटामोल 500"),
        QStringLiteral("naïve – 😀"),
        QStringLiteral("\"\\\"\\"),
        QString(QChar(0xD800)) + QStringLiteral("lone surrogate"),
    };
    // Both fields carry the same value: text() takes the QString, and utf8() takes the UTF-8 that
    // toStdString() gives. So text() must convert exactly as toStdString() does, including for the
    // lone surrogate.
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        JsonObjectText written;
        written.text("name", text).utf8("raw", text.toStdString());
        EXPECT_EQ(std::move(written).take(),
                  (Json{{"name", text.toStdString()}, {"raw", text.toStdString()}}).dump());
    }

    // The extremes of qint64 must be printed as exact integers, not through a double.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    JsonObjectText numbers;
    numbers.integer("zero", 0)
        .integer("negative", -42)
        .integer("min", kMin)
        .integer("max", kMax)
        .real("whole", 500.0)
        .real("half", 12.5)
        .real("tenth", 0.1)
        .real("tiny", -1e-300)
        .real("huge", 1.7976931348623157e308)
        .null("none")
        .text("empty", QString());
    const Json same{{"zero", 0},       {"negative", -42}, {"min", kMin},
                    {"max", kMax},     {"whole", 500.0},  {"half", 12.5},
                    {"tenth", 0.1},    {"tiny", -1e-300}, {"huge", 1.7976931348623157e308},
                    {"none", nullptr}, {"empty", ""}};
    EXPECT_EQ(std::move(numbers).take(), same.dump());

    // A builder with no fields still gives the complete text of an empty object.
    EXPECT_EQ(JsonObjectText().take(), Json::object().dump());
}

} // namespace
