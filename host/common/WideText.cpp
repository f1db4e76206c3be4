/*
 * Converts zero-terminated UTF-16 text to UTF-8 and refuses lone surrogates. The text is first
 * measured up to kMaxUnits, then each unit or surrogate pair is encoded by the helpers in the
 * anonymous namespace; argument lists are converted one entry at a time.
 */
#include "WideText.h"

namespace WideText {

namespace {

bool isHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Encodes one code point in one to four bytes; for example, U+00E9 is below 0x800 and gives 0xC3
// 0xA9.
void append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::string toUtf8(const char16_t* text) {
    if (!text)
        return {};
    std::size_t length = 0;
    while (length < kMaxUnits && text[length] != 0)
        ++length;
    std::string out;
    out.reserve(length * 3);
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (isHigh(unit)) {
            // A high surrogate at the end of the measured text, or one followed by anything but a
            // low surrogate, fails the whole text.
            if (i + 1 >= length || !isLow(text[i + 1]))
                return {};
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                  (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            append(out, code);
            // Skips the low surrogate just consumed.
            ++i;
        } else if (isLow(unit)) {
            return {};
        } else {
            append(out, unit);
        }
    }
    return out;
}

std::vector<std::string> argumentsAfterProgram(const std::vector<const char16_t*>& argv) {
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < argv.size(); ++i)
        arguments.push_back(toUtf8(argv[i]));
    return arguments;
}

} // namespace WideText
