/*
 * Formats dates, batch numbers and money for the report tabs. Dates use the C locale, so month
 * names stay English whatever the system locale.
 */
#include "presentation/screens/reports/ReportTexts.h"

#include "core/Inr.h"
#include "domain/reports/StockRow.h"
#include "domain/reports/StockValue.h"
#include "presentation/screens/reports/BatchLine.h"

#include <QLocale>

namespace ReportTexts {

QString dmy(QDate day) {
    return QLocale::c().toString(day, QStringLiteral("d MMM yyyy"));
}

QString month(QDate day) {
    return QLocale::c().toString(day, QStringLiteral("MMM yyyy"));
}

QString batchText(const QString& batchNo) {
    return batchNo.isEmpty() ? QStringLiteral("No batch no.") : QStringLiteral("Batch ") + batchNo;
}

QString atCost(const StockValue& value) {
    return QStringLiteral("at cost · ") + Inr::format(value.mrpValuePaise) + QStringLiteral(" MRP");
}

BatchLine batchLine(const StockRow& row, QString detail) {
    // A row without a cost value, such as one without a purchase rate, shows "No cost" instead of
    // an amount.
    const std::optional<qint64> cost = row.costValuePaise();
    return {row.name, std::move(detail), cost ? Inr::format(*cost) : QStringLiteral("No cost"),
            QStringLiteral("MRP ") + Inr::format(row.mrpValuePaise()), QString()};
}

} // namespace ReportTexts
