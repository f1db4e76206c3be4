#pragma once

#include "data/models/PaymentMode.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The customer and payment fields of a bill cart that the screen edits through BillCart::update.
struct BillCartFields {
    QString customerName;
    QString customerPhone;
    QString customerGstin; // as typed; normalised when used
    QString customerAddress;
    std::optional<QString> chosenStateCode; // none: the place of supply follows GSTIN or shop
    PaymentMode paymentMode = PaymentMode::Cash;
    std::optional<qint64> amountReceived; // paise; none = paid in full; ignored for credit
};
