#pragma once

#include <QObject>

// Tells whether the operating system asks applications for a dark look, and when that may have
// changed. Qt 6.4 cannot report the colour scheme: on Windows this reads the user's "apps use light
// theme" registry value; elsewhere the answer is light unless a subclass knows better (the app reads
// the Linux desktop's preference from its portal). Tests pass a subclass.
class SystemTheme : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual bool prefersDark() const;

Q_SIGNALS:
    // The preference may be another now.
    void changed();
};
