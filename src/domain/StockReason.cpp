/*
 * Maps stored reason words onto the four StockReason values and names those values back for
 * display.
 */
#include "domain/StockReason.h"

// Matches are exact and case-sensitive: "Sale" or "expiry_writeoff" fall through to adjust.
StockReason reasonFrom(QStringView word) {
    for (const char* w : {"add", "opening", "purchase", "purchase_free"}) {
        if (word == QLatin1String(w))
            return StockReason::add;
    }
    for (const char* w : {"restock", "sale_return", "sale_cancel", "sale_edit"}) {
        if (word == QLatin1String(w))
            return StockReason::restock;
    }
    if (word == QLatin1String("sell") || word == QLatin1String("sale"))
        return StockReason::sell;
    return StockReason::adjust;
}

QString stockReasonName(StockReason reason) {
    switch (reason) {
    case StockReason::add:
        return QStringLiteral("add");
    case StockReason::sell:
        return QStringLiteral("sell");
    case StockReason::adjust:
        return QStringLiteral("adjust");
    case StockReason::restock:
        return QStringLiteral("restock");
    }
    // Reached only for a value outside the four enumerators, such as a cast integer.
    return QStringLiteral("adjust");
}
