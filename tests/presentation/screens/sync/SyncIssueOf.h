#pragma once

#include "sync/SyncIssue.h"

#include <QString>

// A sync issue as the engine reports it, from its table, operation, status and reason.
inline SyncIssue issueOf(const char* table, const char* op, const char* status, const char* reason = "") {
    SyncIssue issue;
    issue.tableName = QString::fromUtf8(table);
    issue.op = QString::fromUtf8(op);
    issue.status = QString::fromUtf8(status);
    issue.reason = QString::fromUtf8(reason);
    return issue;
}
