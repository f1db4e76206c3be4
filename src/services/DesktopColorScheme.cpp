#include "services/DesktopColorScheme.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDebug>

namespace {

// A portal that hangs is given up on after this long; the desktop then counts as light.
constexpr int kReadTimeoutMs = 5000;

const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {}

void DesktopColorScheme::start() {
    if (!m_bus.isConnected()) {
        endFirstReading();
        return;
    }
    // The slot is found by its signature, which names the value's type: Qt knows that name only once
    // the type is registered.
    qRegisterMetaType<QDBusVariant>();
    // Any sender: naming the portal's service would make Qt look up its owner, a call that waits.
    // D-Bus signals are connected by their names only.
    if (!m_bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qWarning().noquote() << "[Theme] the desktop's changes of colour scheme cannot be followed";
    // ReadOne answers the value itself; portals before it have only Read.
    read(kReadOne);
}

std::optional<DesktopColorScheme::Scheme> DesktopColorScheme::schemeOf(const QVariant& value) {
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    switch (inner.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    switch (inner.toLongLong()) {
    case 0:
        return Scheme::NoPreference;
    case 1:
        return Scheme::Dark;
    case 2:
        return Scheme::Light;
    default:
        return std::nullopt;
    }
}

void DesktopColorScheme::read(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* finished) { readEnded(finished, method); });
}

void DesktopColorScheme::readEnded(QDBusPendingCallWatcher* call, const QString& method) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        if (method == kReadOne && error.type() == QDBusError::UnknownMethod) {
            read(kRead);
            return;
        }
        qInfo().noquote() << "[Theme] the desktop's colour scheme is unknown:" << error.message();
        endFirstReading();
        return;
    }
    const std::optional<Scheme> scheme =
        reply.arguments().isEmpty() ? std::nullopt : schemeOf(reply.arguments().constFirst());
    if (scheme && !m_heardChange)
        setScheme(*scheme);
    endFirstReading();
}

void DesktopColorScheme::onSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
    if (group != kNamespace || key != kKey)
        return;
    const std::optional<Scheme> scheme = schemeOf(value.variant());
    if (!scheme)
        return;
    m_heardChange = true;
    setScheme(*scheme);
}

void DesktopColorScheme::setScheme(Scheme scheme) {
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT changed();
}

void DesktopColorScheme::endFirstReading() {
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT answered();
}
