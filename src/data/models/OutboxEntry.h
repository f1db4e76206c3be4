#pragma once

#include <QString>

#include <optional>
#include <string>

// One row of the table `outbox` as read for a push.
struct OutboxEntry {
    qint64 seq = 0;
    QString mutationId;
    QString tableName;
    QString op;
    QString rowId;
    std::optional<qint64> baseVersion;
    // JSON text of an object ("{}" for a delete), UTF-8.
    std::string data;
    QString status;
    // None while never sent; the sent mark or the server's refusal otherwise.
    std::optional<QString> result;
    qint64 createdAt = 0;
};
