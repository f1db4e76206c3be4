#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

// The desktop's light or dark preference, as the XDG desktop portal tells it: the key "color-scheme"
// of "org.freedesktop.appearance" in its settings (org.freedesktop.portal.Settings), read once and then
// followed through the portal's SettingChanged signal. Every call is asynchronous, so the UI thread
// never waits for the portal. Until it answers, and on a desktop without one, there is no preference.
//
//     DesktopColorScheme scheme(QDBusConnection::sessionBus());
//     connect(&scheme, &DesktopColorScheme::changed, this, [&] { follow(scheme.prefersDark()); });
//     scheme.start();
class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    // The portal's values: 0 no preference, 1 dark, 2 light.
    enum class Scheme { NoPreference = 0, Dark = 1, Light = 2 };

    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString kKey = QStringLiteral("color-scheme");

    explicit DesktopColorScheme(QDBusConnection bus, QObject* parent = nullptr);

    // Listens for changes and asks the portal for the current value. Call once.
    void start();

    [[nodiscard]] Scheme scheme() const { return m_scheme; }
    [[nodiscard]] bool prefersDark() const { return m_scheme == Scheme::Dark; }
    // The first reading has ended, with a value or without one (no portal, an error).
    [[nodiscard]] bool hasAnswered() const { return m_answered; }

    // The scheme a setting's value names; the portal nests it in one or two variants. Nothing for a
    // value that is not one of the three.
    [[nodiscard]] static std::optional<Scheme> schemeOf(const QVariant& value);

Q_SIGNALS:
    // The scheme is another now.
    void changed();
    // The first reading has ended.
    void answered();

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void readEnded(QDBusPendingCallWatcher* call, const QString& method);
    void setScheme(Scheme scheme);
    void endFirstReading();

    QDBusConnection m_bus;
    Scheme m_scheme = Scheme::NoPreference;
    bool m_answered = false;
    // A change was heard: it is newer than any reading still on its way.
    bool m_heardChange = false;
};
