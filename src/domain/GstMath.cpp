/*
 * Carries out GST arithmetic on integer paise. Every ratio goes through roundDivWide in 128 bits,
 * and narrow clamps the result back into qint64. line takes the tax out of a tax-inclusive sale
 * price, purchaseLine adds tax on top of a rate, and totals rounds a document to whole rupees.
 */
#include "domain/GstMath.h"

#include <algorithm>
#include <limits>

namespace {

using Wide = __int128;

// A zero divisor gives 0. A negative divisor's sign moves into n, so only n's sign decides the
// rounding direction.
Wide roundDivWide(Wide n, Wide d) {
    if (d == 0)
        return 0;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Mirror negative ratios so that a half always rounds away from zero; the plain formula would
    // round -12345 / 100 to -122.
    const bool negative = n < 0;
    const Wide m = negative ? -n : n;
    // (2m + d) / 2d, written so that the doubled numerator cannot overflow.
    const Wide q = m / d + (2 * (m % d) >= d ? 1 : 0);
    return negative ? -q : q;
}

qint64 narrow(Wide v) {
    // Figures beyond qint64 cannot come from real prices and quantities; hold them at the limit
    // rather than wrap into a wrong sign.
    const Wide hi = std::numeric_limits<qint64>::max();
    const Wide lo = std::numeric_limits<qint64>::min();
    return qint64(std::clamp(v, lo, hi));
}

} // namespace

qint64 GstMath::roundDiv(qint64 n, qint64 d) {
    return narrow(roundDivWide(n, d));
}

qint64 GstMath::mulDiv(qint64 a, qint64 b, qint64 d) {
    return narrow(roundDivWide(Wide(a) * b, d));
}

GstLine GstMath::line(int discountBp, int gstRateBp, bool interState, qint64 mrpPaise, int unitsPerPricePack,
                      qint64 quantity) {
    GstLine l;
    // MRP is per price pack: 12000 paise for a pack of 10, quantity 3, gives gross 3600; a 1000 bp
    // discount takes 360, leaving net 3240.
    l.gross = mulDiv(mrpPaise, quantity, std::max(1, unitsPerPricePack));
    l.discount = mulDiv(l.gross, discountBp, 10000);
    l.net = l.gross - l.discount;
    const qint64 inclusive = 10000 + qint64(gstRateBp);
    if (interState) {
        // At 1200 bp, inclusive is 11200: taxable 3240 × 10000 / 11200 rounds to 2893, and IGST
        // takes the rest, 347.
        l.taxable = mulDiv(l.net, 10000, inclusive);
        l.igst = l.net - l.taxable;
    } else {
        // Taxable is the remainder, so the parts sum to net exactly: 3240 at 1200 bp gives CGST
        // and SGST 174 each and taxable 2892, a paisa off the inter-state taxable.
        l.cgst = mulDiv(l.net, gstRateBp, 2 * inclusive);
        l.sgst = l.cgst;
        l.taxable = l.net - 2 * l.cgst;
    }
    return l;
}

GstLine GstMath::purchaseLine(int discountBp, int gstRateBp, bool interState, qint64 quantity,
                              qint64 ratePaise) {
    GstLine l;
    l.gross = narrow(Wide(quantity) * ratePaise);
    l.discount = mulDiv(l.gross, discountBp, 10000);
    l.taxable = l.gross - l.discount;
    if (interState) {
        l.igst = mulDiv(l.taxable, gstRateBp, 10000);
    } else {
        // Each half is rounded on its own: taxable 1010 at 500 bp gives IGST 51, but CGST and SGST
        // 25 each.
        l.cgst = mulDiv(l.taxable, gstRateBp, 20000);
        l.sgst = l.cgst;
    }
    l.net = l.taxable + l.cgst + l.sgst + l.igst;
    return l;
}

GstTotals GstMath::totals(const QList<GstLine>& lines) {
    GstTotals t;
    qint64 net = 0;
    for (const GstLine& l : lines) {
        t.gross += l.gross;
        t.discount += l.discount;
        t.taxable += l.taxable;
        t.cgst += l.cgst;
        t.sgst += l.sgst;
        t.igst += l.igst;
        net += l.net;
    }
    // Net 12350 gives total 12400 and round-off +50; 12349 gives 12300 and -49.
    t.total = roundDiv(net, 100) * 100;
    t.roundOff = t.total - net;
    return t;
}

QString GstMath::financialYear(QDate date) {
    const int start = date.month() <= 3 ? date.year() - 1 : date.year();
    const auto twoDigits = [](int year) {
        // Adding 100 before the second % keeps a negative year's remainder non-negative; a start
        // year ending in 99 gives "99-00".
        return QStringLiteral("%1").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    };
    return twoDigits(start) + QLatin1Char('-') + twoDigits(start + 1);
}
