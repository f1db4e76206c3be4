#pragma once

#include <QDate>
#include <QString>

struct StockRow;
struct StockValue;
struct BatchLine;

// Texts the report tabs share.
namespace ReportTexts {
// "5 Mar 2025".
[[nodiscard]] QString dmy(QDate day);
// "Mar 2025".
[[nodiscard]] QString month(QDate day);
// "Batch B1", or "No batch no." without one.
[[nodiscard]] QString batchText(const QString& batchNo);
// "at cost · ₹1,200.00 MRP".
[[nodiscard]] QString atCost(const StockValue& value);
// A batch line's title, value ("No cost" without a purchase rate) and secondary ("MRP ₹…").
[[nodiscard]] BatchLine batchLine(const StockRow& row, QString detail);
} // namespace ReportTexts
