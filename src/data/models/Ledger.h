#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/LedgerEntry.h"
#include "data/models/Party.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// A party's account for a period, as the ledger statement shows and prints it.
struct Ledger {
    Party party;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    qint64 openingPaise = 0;
    qint64 closingPaise = 0;
    qint64 debitPaise = 0;
    qint64 creditPaise = 0;
    QList<LedgerEntry> entries;
    QMap<QString, QString> seller; // the shop's details for the statement, by JSON key

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<Ledger> fromJson(const Json& json, const Clock& clock);
};
