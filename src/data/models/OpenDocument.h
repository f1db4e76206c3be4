#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// An unpaid bill or purchase of a party, offered when a payment is recorded against it.
struct OpenDocument {
    QString type = QStringLiteral("bill"); // "bill"; any other type is a purchase
    QString id;
    QString number;
    QDateTime date;
    qint64 outstandingPaise = 0;

    [[nodiscard]] bool isBill() const { return type == QLatin1String("bill"); }

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<OpenDocument> fromJson(const Json& json, const Clock& clock);
};
