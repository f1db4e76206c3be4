#pragma once

#include <QtGlobal>

// Input tax credit set off against a month's output tax as the CGST Act orders it (section 49(5),
// section 49A and rule 88A): IGST credit first against IGST and then against CGST and SGST; CGST credit
// against CGST and then IGST; SGST credit against SGST and then IGST; never CGST credit against SGST or
// the reverse. IGST credit is used up before any CGST or SGST credit is.
namespace trial {

struct TaxHeads {
    qint64 igst = 0;
    qint64 cgst = 0;
    qint64 sgst = 0;

    [[nodiscard]] qint64 total() const { return igst + cgst + sgst; }
    bool operator==(const TaxHeads&) const = default;
};

// What each head's credit paid of each head of tax.
struct CreditSetOff {
    TaxHeads fromIgst; // IGST credit used against IGST, CGST and SGST
    TaxHeads fromCgst; // CGST credit used against IGST and CGST (never SGST)
    TaxHeads fromSgst; // SGST credit used against IGST and SGST (never CGST)

    // The tax of each head paid through credit.
    [[nodiscard]] TaxHeads paid() const;
    // The credit of each head used.
    [[nodiscard]] TaxHeads used() const;
};

// Sets the credit of each head off against the tax of each head; a head below nothing counts as nothing.
[[nodiscard]] CreditSetOff setOffCredit(const TaxHeads& tax, const TaxHeads& credit);

} // namespace trial
