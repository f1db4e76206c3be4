#pragma once

#include "domain/GstLine.h"
#include "domain/GstTotals.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// GST figures in integer paise and basis points. Sale lines are priced at the tax-inclusive MRP and
// the tax is taken out of the price; purchase lines at a tax-exclusive rate with the tax added on
// top. Every ratio rounds to the nearest integer, halves away from zero; no floating point.
class GstMath {
public:
    GstMath() = delete;

    // n / d rounded to the nearest integer, a half away from zero ((2n + d) / 2d for n, d >= 0).
    // Computed without overflow in the doubled numerator; 0 when d is 0.
    [[nodiscard]] static qint64 roundDiv(qint64 n, qint64 d);

    // roundDiv(a × b, d) with the product taken in 128 bits.
    [[nodiscard]] static qint64 mulDiv(qint64 a, qint64 b, qint64 d);

    // A sale line. unitsPerPricePack is PackSize::pricePack of the product; below 1 counts as 1.
    [[nodiscard]] static GstLine line(int discountBp, int gstRateBp, bool interState, qint64 mrpPaise,
                                      int unitsPerPricePack, qint64 quantity);

    // A purchase line, or a line returned to a supplier; quantity and rate in the same unit.
    [[nodiscard]] static GstLine purchaseLine(int discountBp, int gstRateBp, bool interState, qint64 quantity,
                                              qint64 ratePaise);

    // The document's sums, rounded to whole rupees; all zeros for no lines.
    [[nodiscard]] static GstTotals totals(const QList<GstLine>& lines);

    // The Indian financial year (April to March) of a date: "24-25".
    [[nodiscard]] static QString financialYear(QDate date);
};
