#pragma once

#include <QString>
#include <QStringView>

// Why a batch's quantity changed, as the movement history shows it. The database keeps reason
// words ("opening", "sale", "expiry_writeoff", ...), never these values or their positions.
enum class StockReason { add, sell, adjust, restock };

// A stored reason word as a StockReason: purchases and openings are add, returns and cancellations
// restock, sales sell, and every other word (or none) adjust.
[[nodiscard]] StockReason reasonFrom(QStringView word);

// The value's own name: "add", "sell", "adjust", "restock".
[[nodiscard]] QString stockReasonName(StockReason reason);
