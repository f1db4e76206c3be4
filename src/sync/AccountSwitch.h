#pragma once

#include <QString>

// A different account signed in while the database still holds unsent or conflicting changes of
// the account it is bound to. The shell asks the user what to do with them.
struct AccountSwitch {
    // The bound account's e-mail; empty when it is not known.
    QString previousEmail;
    // Outbox entries that are pending or in conflict.
    qint64 unsyncedCount = 0;

    friend bool operator==(const AccountSwitch&, const AccountSwitch&) = default;
};
