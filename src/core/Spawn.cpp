#include "core/Spawn.h"

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <utility>

namespace {

QString ownerName(const QObject* owner) {
    if (!owner)
        return QStringLiteral("a background task");
    QString name = QString::fromLatin1(owner->metaObject()->className());
    if (!owner->objectName().isEmpty())
        name += QStringLiteral(" (%1)").arg(owner->objectName());
    return name;
}

QCoro::Task<> watch(QPointer<QObject> owner, QString startedBy, QCoro::Task<> task) {
    QString failure;
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (failure.isNull())
        co_return;
    // The name taken at the start stands in for an owner that is gone by now.
    const QString who = owner ? ownerName(owner) : startedBy;
    qWarning().noquote() << QStringLiteral("[Task] %1 failed: %2").arg(who, failure);
}

} // namespace

void spawn(QObject* owner, QCoro::Task<> task) {
    // Not awaited: the watcher's frame frees itself when the task has ended.
    [[maybe_unused]] QCoro::Task<> watcher = watch(owner, ownerName(owner), std::move(task));
}
