#pragma once

#include "domain/GstLine.h"
#include "domain/SaleBatch.h"
#include "state/CartItem.h"

// One batch take of one cart item, with its GST figures. Made on every read of BillCart::lines;
// `item` points at the cart's own item.
struct CartLine {
    const CartItem* item = nullptr;
    SaleBatch batch;
    qint64 units = 0;
    int gstRateBp = 0;
    GstLine gst;
};
