#pragma once

#include "domain/reports/StockRow.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <vector>

namespace testsupport {

// A stock row of a report with the values report tests look at; its batch id is its batch number,
// its expiry local midnight of `expiry`.
inline StockRow reportRow(const char* name, const char* category, const char* batchNo, const char* unit,
                          qint64 packSize, QDate expiry, qint64 qty, qint64 mrpPaise, qint64 costPaise) {
    return StockRow{.batchId = QString::fromUtf8(batchNo),
                    .name = QString::fromUtf8(name),
                    .category = QString::fromUtf8(category),
                    .batchNo = QString::fromUtf8(batchNo),
                    .unit = QString::fromLatin1(unit),
                    .packSize = packSize,
                    .expiry = QDateTime(expiry, QTime(0, 0)),
                    .qty = qty,
                    .mrpPaise = mrpPaise,
                    .costPaise = costPaise};
}

inline QStringList batchIdsOf(const std::vector<StockRow>& rows) {
    QStringList ids;
    for (const StockRow& row : rows)
        ids << row.batchId;
    return ids;
}

} // namespace testsupport
