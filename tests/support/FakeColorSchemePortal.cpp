/*
 * Serves the Settings read methods on a chosen D-Bus connection and answers each call with replies
 * it sends itself. It can answer at once, hold the reply until answerHeldReads, or send an error.
 * publish must run before any client can call it: it registers the object and then claims the
 * portal's service name. setScheme changes the stored value and emits SettingChanged, while reads
 * records the name of every read method called, including the ones answered with an error.
 */
#include "support/FakeColorSchemePortal.h"

#include "services/DesktopColorScheme.h"

#include <QDBusError>

#include <utility>

namespace testsupport {

FakeColorSchemePortal::FakeColorSchemePortal(QDBusConnection bus, unsigned scheme, Options options)
    : m_bus(std::move(bus))
    , m_scheme(scheme)
    , m_options(options) {}

FakeColorSchemePortal::~FakeColorSchemePortal() {
    // Only the object path is unregistered here; the service name is not released.
    m_bus.unregisterObject(DesktopColorScheme::kPath);
}

bool FakeColorSchemePortal::publish() {
    // The service name is claimed only when the object registered, because && stops at the first
    // failure.
    return m_bus.registerObject(DesktopColorScheme::kPath, this, QDBusConnection::ExportAllSlots) &&
           m_bus.registerService(DesktopColorScheme::kService);
}

void FakeColorSchemePortal::setScheme(unsigned scheme) {
    m_scheme = scheme;
    // Its arguments are the namespace, the key and the scheme wrapped in one QDBusVariant, the
    // same shape as a ReadOne answer.
    QDBusMessage signal = QDBusMessage::createSignal(
        DesktopColorScheme::kPath, DesktopColorScheme::kInterface, QStringLiteral("SettingChanged"));
    signal << DesktopColorScheme::kNamespace << DesktopColorScheme::kKey
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
    m_bus.send(signal);
}

void FakeColorSchemePortal::answerHeldReads() {
    // Takes the held replies and empties the list first, then sends them in the order the reads
    // came in.
    const QList<QDBusMessage> held = std::exchange(m_held, {});
    for (const QDBusMessage& reply : held)
        m_bus.send(reply);
}

QDBusVariant FakeColorSchemePortal::ReadOne(const QString& group, const QString& key,
                                            const QDBusMessage& message) {
    return answer(QStringLiteral("ReadOne"), group, key, message);
}

QDBusVariant FakeColorSchemePortal::Read(const QString& group, const QString& key,
                                         const QDBusMessage& message) {
    return answer(QStringLiteral("Read"), group, key, message);
}

QDBusVariant FakeColorSchemePortal::answer(const QString& method, const QString& group, const QString& key,
                                           const QDBusMessage& message) {
    m_reads.append(method);
    // With a delayed reply, QtDBus does not send the slot's return value. Every path below sends
    // or holds its own reply, so the {} it returns is never seen.
    message.setDelayedReply(true);
    // Plays an older portal: ReadOne answers UnknownMethod, but the call is still recorded in
    // reads.
    if (method == QLatin1String("ReadOne") && !m_options.hasReadOne) {
        m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
        return {};
    }
    // Any other group or key, or any key at all when knowsKey is false, gets the portal's NotFound
    // error.
    if (!m_options.knowsKey || group != DesktopColorScheme::kNamespace || key != DesktopColorScheme::kKey) {
        m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                            QStringLiteral("Requested setting not found")));
        return {};
    }
    // A held answer carries the value of the moment it was asked for.
    if (m_options.holdReads)
        m_held.append(replyTo(message));
    else
        m_bus.send(replyTo(message));
    return {};
}

QDBusMessage FakeColorSchemePortal::replyTo(const QDBusMessage& call) const {
    // For ReadOne the reply is a variant holding the unsigned scheme.
    QVariant value = QVariant::fromValue(QDBusVariant(QVariant::fromValue(m_scheme)));
    // Read wraps that variant once more, so scheme 1 goes out as variant(variant(1)).
    if (call.member() == QLatin1String("Read"))
        value = QVariant::fromValue(QDBusVariant(value));
    return call.createReply(value);
}

} // namespace testsupport
