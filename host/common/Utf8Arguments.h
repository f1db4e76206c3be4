#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Linux host's command-line arguments as the app's entry point takes them: UTF-8 text. Linux
// hands a program the raw bytes of each argument, which need not be UTF-8 (a file name in another
// encoding); such an argument reaches the app empty, as the Windows host passes one it cannot
// convert.
namespace Utf8Arguments {

// Whether `bytes` is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// no surrogates, nothing past U+10FFFF.
[[nodiscard]] bool isValid(std::string_view bytes);

// The arguments after the program's own path (argv[0]): one entry per argument, an empty string
// where the bytes are not UTF-8.
[[nodiscard]] std::vector<std::string> afterProgram(int argc, const char* const* argv);

} // namespace Utf8Arguments
