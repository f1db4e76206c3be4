#pragma once

#include <QtGlobal>

// The tax figures of a whole document, in paise: the lines' sums, the total rounded to whole rupees
// and the round-off that gets there (total minus the sum of the lines' net, -49 to +50).
struct GstTotals {
    qint64 gross = 0;
    qint64 discount = 0;
    qint64 taxable = 0;
    qint64 cgst = 0;
    qint64 sgst = 0;
    qint64 igst = 0;
    qint64 roundOff = 0;
    qint64 total = 0;

    bool operator==(const GstTotals&) const = default;
};
