#pragma once

// Tells whether the operating system asks applications for a dark look. Qt 6.4 cannot report the
// colour scheme, so on Windows this reads the user's "apps use light theme" registry value; elsewhere
// the answer is light. Tests pass a subclass.
class SystemTheme {
public:
    virtual ~SystemTheme() = default;
    [[nodiscard]] virtual bool prefersDark() const;
};
