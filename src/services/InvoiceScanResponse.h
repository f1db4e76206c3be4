#pragma once

#include "data/models/InvoiceScan.h"

#include <QString>

#include <optional>

// The answer of a call about one scan (upload, fetch, retry): the scan, or the sentence to show.
// `offline` is true only when no answer came at all; callers then show their offline notice.
struct InvoiceScanResponse {
    std::optional<InvoiceScan> scan;
    std::optional<QString> message;
    bool offline = false;
};
