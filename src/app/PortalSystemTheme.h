#pragma once

#include "theme/SystemTheme.h"

class DesktopColorScheme;

// The system's light or dark preference as the desktop's portal tells it, followed while the program
// runs; without an answer from the portal, the platform's own answer (light on Linux).
class PortalSystemTheme final : public SystemTheme {
    Q_OBJECT
public:
    explicit PortalSystemTheme(const DesktopColorScheme& scheme, QObject* parent = nullptr);

    [[nodiscard]] bool prefersDark() const override;

private:
    const DesktopColorScheme& m_scheme;
};
