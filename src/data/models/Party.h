#pragma once

#include "core/Json.h"
#include "data/models/PartyType.h"

#include <QString>

#include <optional>

// A customer or supplier as the server keeps it, with its running balance.
struct Party {
    QString id;
    PartyType type;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> gstin;
    std::optional<QString> stateCode; // a GST state code
    std::optional<QString> address;
    qint64 openingBalancePaise = 0;
    std::optional<QString> notes;
    qint64 balancePaise = 0; // positive: the party owes the shop; negative: the shop owes the party

    // "29 - Karnataka" for the party's state code; none without one.
    [[nodiscard]] std::optional<QString> stateLabel() const;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<Party> fromJson(const Json& json);
};
