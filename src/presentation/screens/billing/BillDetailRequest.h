#pragma once

#include "data/models/Bill.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What opens the bill detail screen (ScreenId::BillDetail): a bill at hand, or its id to load;
// `justCreated` right after it was saved, `replayed` when the server answered an earlier save.
struct BillDetailRequest {
    std::optional<Bill> bill;
    QString billId;
    bool justCreated = false;
    bool replayed = false;
};
Q_DECLARE_METATYPE(BillDetailRequest)
