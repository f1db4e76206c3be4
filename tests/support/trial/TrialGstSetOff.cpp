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

TaxHeads CreditSetOff::paid() const {
    return {fromIgst.igst + fromCgst.igst + fromSgst.igst, fromIgst.cgst + fromCgst.cgst,
            fromIgst.sgst + fromSgst.sgst};
}

TaxHeads CreditSetOff::used() const {
    return {fromIgst.total(), fromCgst.total(), fromSgst.total()};
}

CreditSetOff setOffCredit(const TaxHeads& tax, const TaxHeads& credit) {
    TaxHeads owed{atLeastNothing(tax.igst), atLeastNothing(tax.cgst), atLeastNothing(tax.sgst)};
    TaxHeads left{atLeastNothing(credit.igst), atLeastNothing(credit.cgst), atLeastNothing(credit.sgst)};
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

    // IGST still owed takes what is left of the CGST and SGST credit, in proportion to it.
    const auto [cgstForIgst, sgstForIgst] = shareOut(owed.igst, left.cgst, left.sgst);
    out.fromCgst.igst = cgstForIgst;
    out.fromSgst.igst = sgstForIgst;
    return out;
}

} // namespace trial
