/*
 * Maps the stored AppsUseLightTheme setting to a title-bar mode.
 */
#include "TitleBarTheme.h"

namespace TitleBarTheme {

Mode decide(const Setting& setting) {
    if (setting.kind != Setting::Kind::Dword)
        return Mode::Unchanged;
    return setting.dword == 0 ? Mode::Dark : Mode::Light;
}

} // namespace TitleBarTheme
