#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// A file the user chose: its name and size are known at once, its bytes are read only when asked for,
// so a file refused by its name or size is never read.
struct PickedFile {
    // Reads at most `limit` + 1 bytes (so the caller sees that a file is longer than `limit`); none
    // when the file cannot be read.
    using Reader = std::function<QCoro::Task<std::optional<QByteArray>>(qint64 limit)>;

    QString name;
    qint64 size = 0;
    Reader read;

    // The file at `path`, named without its folders; it is read on a worker thread.
    [[nodiscard]] static PickedFile atPath(const QString& path);
    // Bytes already in memory, such as a picture a picker handed over.
    [[nodiscard]] static PickedFile ofBytes(QString name, QByteArray bytes);
};
