#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/MoneyMode.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A payment received from (incoming) or made to a party, as the server answers a recorded or
// cancelled payment.
struct PartyPayment {
    QString id;
    QString partyId;
    bool incoming = false; // direction "in"
    qint64 amountPaise = 0;
    MoneyMode mode;
    std::optional<QString> reference;
    QDateTime paymentDate;
    std::optional<QString> notes;
    std::optional<QString> billId;
    std::optional<QString> purchaseId;
    bool cancelled = false;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<PartyPayment> fromJson(const Json& json, const Clock& clock);
};
