#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// An outbox entry that the server refused ("rejected") or that conflicts with the server's copy
// ("conflict"), kept until the user resolves it.
struct SyncIssue {
    qint64 seq = 0;
    // The wire table: "products", "batches" or "stock_movements".
    QString tableName;
    // "upsert" or "delete".
    QString op;
    QString rowId;
    // The server's word.
    QString status;
    // The server's reason code ("version_mismatch", "deleted", ...); empty when it gave none.
    QString reason;
    // The queued change.
    Json data = Json::object();
    // The server's copy of the row, sent with a conflict.
    std::optional<Json> serverRow;

    [[nodiscard]] bool isConflict() const { return status == QLatin1String("conflict"); }

    // The server's copy is a deleted row.
    [[nodiscard]] bool serverDeleted() const {
        if (!serverRow || !serverRow->is_object())
            return false;
        const auto it = serverRow->find("deleted_at");
        return it != serverRow->end() && !it->is_null();
    }
};
