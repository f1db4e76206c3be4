#pragma once

#include <QString>

// What the program says after writing a file where the user chose: "Saved to " + the file's name +
// " in " + its folder, so the user knows both what to look for and where.
[[nodiscard]] QString savedToText(const QString& path);
