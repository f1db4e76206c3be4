#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// One returned line of a credit or debit note.
struct ReturnNoteItem {
    QString name;
    std::optional<QString> hsn;
    std::optional<QString> batchNo;
    qint64 qty = 0;
    qint64 ratePaise = 0;
    qint64 discountBp = 0;
    qint64 gstRateBp = 0;
    qint64 taxablePaise = 0;
    qint64 totalPaise = 0;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<ReturnNoteItem> fromJson(const Json& json);
};
