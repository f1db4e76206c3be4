#pragma once

#include "core/Json.h"

#include <QtGlobal>

#include <optional>

// One GST rate of a bill's tax summary.
struct BillTaxRow {
    qint64 gstRateBp = 0;
    qint64 taxablePaise = 0;
    qint64 cgstPaise = 0;
    qint64 sgstPaise = 0;
    qint64 igstPaise = 0;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<BillTaxRow> fromJson(const Json& json);
};
