#pragma once

#include "theme/AppTheme.h"

#include <QString>

namespace testsupport {

// The theme a picture program draws its screens in: the dark one when $QUILLORA_SHOT_THEME is "dark",
// else the light one. Only the picture programs read it; no test does.
inline void applyShotTheme() {
    const bool dark = qEnvironmentVariable("QUILLORA_SHOT_THEME") == QLatin1String("dark");
    AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
}

} // namespace testsupport
