#pragma once

#include <QtGlobal>

// The tax figures of one document line, in paise. taxable + cgst + sgst + igst == net.
struct GstLine {
    qint64 gross = 0;    // value before discount
    qint64 discount = 0; // taken off gross
    qint64 taxable = 0;
    qint64 cgst = 0; // intra-state lines only
    qint64 sgst = 0; // always equal to cgst
    qint64 igst = 0; // inter-state lines only
    qint64 net = 0;  // what the line adds to the document

    bool operator==(const GstLine&) const = default;
};
