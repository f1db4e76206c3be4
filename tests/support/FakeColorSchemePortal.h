#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QObject>

namespace testsupport {

// The settings interface of an XDG desktop portal, reduced to the appearance's colour scheme, served
// on a bus of the test's choice under the portal's name. It can play an old portal (no ReadOne), an
// unknown key, and a slow portal that answers readings only when told.
//
//     FakeColorSchemePortal portal(bus.connect("portal"));
//     portal.setScheme(1);      // dark; a running portal announces it with SettingChanged
class FakeColorSchemePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    struct Options {
        bool hasReadOne = true;
        // False: the key is unknown, as on a desktop whose portal has no appearance settings.
        bool knowsKey = true;
        // True: readings are answered, with the value they were asked at, by answerHeldReads().
        bool holdReads = false;
    };

    FakeColorSchemePortal(QDBusConnection bus, unsigned scheme, Options options);
    FakeColorSchemePortal(QDBusConnection bus, unsigned scheme)
        : FakeColorSchemePortal(std::move(bus), scheme, Options{}) {}
    ~FakeColorSchemePortal() override;

    // Serves under the portal's name; false when the bus refused.
    [[nodiscard]] bool publish();
    // Stores the value and announces it as a changed setting.
    void setScheme(unsigned scheme);
    void answerHeldReads();
    // Readings asked for, by method ("ReadOne", "Read").
    [[nodiscard]] const QList<QString>& reads() const { return m_reads; }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key, const QDBusMessage& message);
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message);

private:
    // Read nests the value in one more variant than ReadOne.
    QDBusVariant answer(const QString& method, const QString& group, const QString& key,
                        const QDBusMessage& message);
    [[nodiscard]] QDBusMessage replyTo(const QDBusMessage& call) const;

    QDBusConnection m_bus;
    unsigned m_scheme;
    Options m_options;
    QList<QString> m_reads;
    QList<QDBusMessage> m_held; // replies
};

} // namespace testsupport
