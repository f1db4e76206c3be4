#pragma once

#include "domain/reports/StockRow.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One expiry write-off as recorded in the movement history, with its batch and product as they are
// now (a batch or product deleted later still counts). Money is integer paise per pricing pack.
struct WriteOff {
    QString batchId{};
    QString productId{};
    QString name{};
    QString category{};
    QString batchNo{};
    QString unit{};
    qint64 packSize = 1;
    QDateTime expiry{};     // local
    qint64 units = 0;       // loose units written off
    QDateTime occurredAt{}; // local
    qint64 mrpPaise = 0;    // the batch's MRP now
    qint64 costPaise = 0;   // the batch's purchase rate now; below 1: none

    // The write-off as a stock row of its units, so that it is valued like stock: at the batch's
    // present MRP and purchase rate and the product's present unit and pack size.
    [[nodiscard]] StockRow stockRow() const;

    bool operator==(const WriteOff&) const = default;
};
