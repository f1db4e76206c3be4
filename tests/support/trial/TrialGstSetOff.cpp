#include "support/trial/TrialGstSetOff.h"

#include "domain/GstMath.h"

#include <algorithm>
#include <utility>

namespace trial {

namespace {

// As much of `amount` as two rooms hold, shared between them in proportion to their sizes (rounded half
// up), so neither is favoured; each share stays within its room.
std::pair<qint64, qint64> shareOut(qint64 amount, qint64 roomA, qint64 roomB) {
    const qint64 given = std::min(amount, roomA + roomB);
    if (given <= 0)
        return {0, 0};
    const qint64 a = GstMath::mulDiv(given, roomA, roomA + roomB);
    return {a, given - a};
}

qint64 atLeastNothing(qint64 paise) {
    return std::max<qint64>(paise, 0);
}

} // namespace

TaxHeads operator+(const TaxHeads& a, const TaxHeads& b) {
    return {a.igst + b.igst, a.cgst + b.cgst, a.sgst + b.sgst};
}

TaxHeads operator-(const TaxHeads& a, const TaxHeads& b) {
    return {a.igst - b.igst, a.cgst - b.cgst, a.sgst - b.sgst};
}

TaxHeads atLeastNothing(const TaxHeads& h) {
    return {atLeastNothing(h.igst), atLeastNothing(h.cgst), atLeastNothing(h.sgst)};
}

TaxHeads CreditSetOff::paid() const {
    return {fromIgst.igst + fromCgst.igst + fromSgst.igst, fromIgst.cgst + fromCgst.cgst,
            fromIgst.sgst + fromSgst.sgst};
}

TaxHeads CreditSetOff::used() const {
    return {fromIgst.total(), fromCgst.total(), fromSgst.total()};
}

CreditSetOff setOffCredit(const TaxHeads& tax, const TaxHeads& credit) {
    TaxHeads owed = atLeastNothing(tax);
    TaxHeads left = atLeastNothing(credit);
    CreditSetOff out;

    out.fromIgst.igst = std::min(left.igst, owed.igst);
    left.igst -= out.fromIgst.igst;
    owed.igst -= out.fromIgst.igst;

    // Rule 88A leaves the order of CGST and SGST to the taxpayer. The IGST credit left goes first where a
    // head's own credit falls short, the two shortfalls served in proportion, so neither head is paid in
    // cash while IGST credit remains; whatever is left still goes against the rest of the two heads in
    // proportion (section 49A: IGST credit before CGST and SGST credit), and the heads' own credit
    // it stands in for is carried forward instead.
    const auto [shortCgst, shortSgst] =
        shareOut(left.igst, atLeastNothing(owed.cgst - left.cgst), atLeastNothing(owed.sgst - left.sgst));
    const auto [restCgst, restSgst] =
        shareOut(left.igst - shortCgst - shortSgst, owed.cgst - shortCgst, owed.sgst - shortSgst);
    out.fromIgst.cgst = shortCgst + restCgst;
    out.fromIgst.sgst = shortSgst + restSgst;
    left.igst -= out.fromIgst.cgst + out.fromIgst.sgst;
    owed.cgst -= out.fromIgst.cgst;
    owed.sgst -= out.fromIgst.sgst;

    out.fromCgst.cgst = std::min(left.cgst, owed.cgst);
    left.cgst -= out.fromCgst.cgst;
    out.fromSgst.sgst = std::min(left.sgst, owed.sgst);
    left.sgst -= out.fromSgst.sgst;

    // IGST still owed takes what is left of the CGST credit, and SGST credit only for what that leaves
    // (the proviso to section 49(5)(c)).
    out.fromCgst.igst = std::min(left.cgst, owed.igst);
    owed.igst -= out.fromCgst.igst;
    out.fromSgst.igst = std::min(left.sgst, owed.igst);
    return out;
}

MonthSetOff setOffMonth(const GstCarry& opening, const TaxHeads& outputTax, const TaxHeads& netCredit) {
    MonthSetOff out;
    out.reversal = atLeastNothing(TaxHeads{} - netCredit);
    out.credited = atLeastNothing(netCredit);
    // Credit notes lower the tax of the month they are issued in; what they cut below nothing, with
    // whatever earlier months left, comes off the tax of the months after.
    const TaxHeads liability = outputTax + out.reversal - opening.negativeLiability;
    out.payable = atLeastNothing(liability);
    out.closing.negativeLiability = atLeastNothing(TaxHeads{} - liability);
    const TaxHeads credit = opening.credit + out.credited;
    out.setOff = setOffCredit(out.payable, credit);
    out.cash = out.payable - out.setOff.paid();
    out.closing.credit = credit - out.setOff.used();
    return out;
}

} // namespace trial
