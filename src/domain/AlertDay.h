#pragma once

#include <QDateTime>
#include <QString>

// One coming day on which an expiry notification is due.
struct AlertDay {
    QDateTime day{};       // local midnight of the day
    int expiringCount = 0; // batches whose warning window begins that day
    int expiredCount = 0;  // batches that expired the day before

    // "1 medicine is now expiring soon and 3 medicines have expired. Tap to review."
    [[nodiscard]] QString message() const;

    bool operator==(const AlertDay&) const = default;
};
