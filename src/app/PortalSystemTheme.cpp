/*
 * Answers dark or light from the portal's scheme, or the base class answer when the portal states
 * no preference, and relays the scheme's changes.
 */
#include "app/PortalSystemTheme.h"

#include "services/DesktopColorScheme.h"

PortalSystemTheme::PortalSystemTheme(const DesktopColorScheme& scheme, QObject* parent)
    : SystemTheme(parent)
    , m_scheme(scheme) {
    connect(&m_scheme, &DesktopColorScheme::changed, this, &SystemTheme::changed);
}

bool PortalSystemTheme::prefersDark() const {
    if (m_scheme.scheme() == DesktopColorScheme::Scheme::NoPreference)
        return SystemTheme::prefersDark();
    return m_scheme.prefersDark();
}
