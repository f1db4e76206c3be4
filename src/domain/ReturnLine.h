#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One item of a bill or purchase that can still go back, with the quantity chosen to return. Sale
// items count in loose units and are priced at the GST-inclusive MRP per `pricePack` units; purchase
// items count in purchase packs at the GST-exclusive rate, so their `pricePack` is 1.
struct ReturnLine {
    qint64 itemId = 0;
    QString name;
    std::optional<QString> batchNo;
    qint64 maxQty = 0; // what is left to return
    qint64 pricePaise = 0;
    int discountBp = 0;
    int gstRateBp = 0;
    int pricePack = 1;
    qint64 qty = 0; // always 0 ... maxQty
};
