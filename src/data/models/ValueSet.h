#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// The value of a closed set whose wire name is exactly `name`; any other text (or none) gives the
// set's first value, so an unknown name from a newer server still reads.
template <typename T, std::size_t N>
[[nodiscard]] T valueByName(const std::array<T, N>& values, const std::optional<QString>& name) {
    if (name) {
        for (const T& value : values) {
            if (value.name() == *name)
                return value;
        }
    }
    return values.front();
}
