#pragma once

#include <QString>

#include <optional>

// A library of the program loaded after its first frame (network.so, printing.so): taken from the
// folder of the program's module, kept loaded for the life of the process (what it makes lives as
// long), and entered through one exported function taking no arguments.
//
//     QString error;
//     if (auto entry = LateLibrary::entry("network.so", "quillora_network_services", error)) ...
namespace LateLibrary {

using Entry = void* (*)();

// The library's entry point; none (and `error` says why) when the library or its entry is missing.
[[nodiscard]] std::optional<Entry> entry(const char* fileName, const char* entryName, QString& error);

} // namespace LateLibrary
