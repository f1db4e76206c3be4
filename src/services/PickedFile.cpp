/*
 * Makes PickedFile values whose reader returns at most limit + 1 bytes, either read from a file on
 * the background pool or cut from bytes already held. A read with a limit of 10 on a 25-byte
 * source yields 11 bytes, which tells the caller the source is too long.
 */
#include "services/PickedFile.h"

#include "core/BackgroundPool.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <utility>

namespace {

std::optional<QByteArray> readFileAtMost(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that cannot be opened, or that fails while reading, gives no bytes rather than a
    // partial array.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QCoro::Task<std::optional<QByteArray>> readFileOnWorker(QString path, qint64 limit) {
    QFuture<std::optional<QByteArray>> work =
        QtConcurrent::run(&backgroundPool(), readFileAtMost, std::move(path), limit);
    co_return co_await work;
}

QCoro::Task<std::optional<QByteArray>> bytesAtMost(QByteArray bytes, qint64 limit) {
    co_return bytes.left(limit + 1);
}

} // namespace

PickedFile PickedFile::atPath(const QString& path) {
    const QFileInfo info(path);
    return {info.fileName(), info.size(), [path](qint64 limit) {
                return readFileOnWorker(path, limit);
            }};
}

PickedFile PickedFile::ofBytes(QString name, QByteArray bytes) {
    const qint64 size = bytes.size();
    return {std::move(name), size, [bytes = std::move(bytes)](qint64 limit) {
                return bytesAtMost(bytes, limit);
            }};
}
