#pragma once

#include "data/models/InvoiceScan.h"

#include <QMetaType>

#include <optional>

// What opens the invoice scan screen (ScreenId::InvoiceScan): a bill typed in by hand (`manual`), a
// scan already uploaded through the supplier bills queue (`scan`, followed while pending and reviewed
// when done), or, with neither, the picking of a new bill.
struct InvoiceScanRequest {
    bool manual = false;
    std::optional<InvoiceScan> scan;
};
Q_DECLARE_METATYPE(InvoiceScanRequest)
