/*
 * Parses one movement-history row from JSON into a StockMovement, rejecting rows whose values have
 * the wrong kind or do not fit, and formats a movement as its history line. Missing or null values
 * fall back to defaults: change 0, reason adjust, time epoch 0.
 */
#include "domain/StockMovement.h"

#include "core/Dates.h"

#include <limits>

namespace {

// Treats a null value as absent, so callers handle both alike.
const Json* present(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

} // namespace

std::optional<StockMovement> StockMovement::fromMap(const Json& map) {
    if (!map.is_object())
        return std::nullopt;
    for (const char* key : {"id", "medicine_id"}) {
        const Json* v = present(map, key);
        if (!v || !v->is_string())
            return std::nullopt;
    }

    StockMovement movement;
    if (const Json* change = present(map, "change")) {
        if (!change->is_number_integer())
            return std::nullopt;
        if (change->is_number_unsigned()) {
            // Range is checked before get<int>() so an out-of-range integer is rejected, not
            // narrowed: 3000000000 fails here.
            if (change->get<quint64>() > quint64(std::numeric_limits<int>::max()))
                return std::nullopt;
        } else {
            const auto v = change->get<qint64>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
        }
        movement.change = change->get<int>();
    }

    QString word;
    if (const Json* reason = present(map, "reason")) {
        if (!reason->is_string())
            return std::nullopt;
        word = QString::fromStdString(reason->get<std::string>());
    }
    movement.reason = reasonFrom(word);

    qint64 createdMs = 0;
    if (const Json* created = present(map, "created_at")) {
        // Unsigned values above the qint64 maximum are rejected before the signed read.
        if (!created->is_number_integer() ||
            (created->is_number_unsigned() &&
             created->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
            return std::nullopt;
        createdMs = created->get<qint64>();
    }
    movement.createdAt = localFromEpochMs(createdMs);
    return movement;
}

QString StockMovement::displayText() const {
    // Negative numbers carry their own minus sign; zero gets "+".
    const QString sign = change >= 0 ? QStringLiteral("+") : QString();
    return sign + QString::number(change) + QLatin1Char(' ') + stockReasonName(reason);
}
