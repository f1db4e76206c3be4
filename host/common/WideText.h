#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Strict UTF-16 to UTF-8 conversion of command-line arguments, the same on every platform (the
// Windows host hands in the wide strings of its command line; tests hand in their own).
namespace WideText {

// Only this many UTF-16 units of one text are converted; the rest is dropped.
inline constexpr std::size_t kMaxUnits = 0x7FFF;

// A zero-terminated UTF-16 text (or null) as UTF-8. Empty on any failure: no text, or a text that is
// not valid UTF-16 (a lone surrogate) within the first kMaxUnits units. The cap is applied first,
// so a surrogate pair split by it counts as a lone surrogate, as the system converter treats it.
[[nodiscard]] std::string toUtf8(const char16_t* text);

// The arguments after the program's own path (the first one), each converted with toUtf8: one
// entry per argument, an empty string where the conversion failed.
[[nodiscard]] std::vector<std::string> argumentsAfterProgram(const std::vector<const char16_t*>& argv);

} // namespace WideText
