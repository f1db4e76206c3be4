#pragma once

#include "data/models/Bill.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What opens bill detail: the bill to show at once, or its id to fetch; whether it was just saved, and
// whether the server recognised that save as a repeat.
struct BillDetailRequest {
    std::optional<Bill> bill;
    QString billId;
    bool justCreated = false;
    bool replayed = false;
};

Q_DECLARE_METATYPE(BillDetailRequest)
