#pragma once

#include <QtGlobal>

// Input tax credit set off against a month's output tax as the CGST Act orders it (section 49(5) with its
// provisos, section 49A and rule 88A): IGST credit first against IGST and then against CGST and SGST;
// CGST credit against CGST and then IGST; SGST credit against SGST and then IGST, but against IGST only
// once no CGST credit is left for it; never CGST credit against SGST or the reverse. IGST credit is used
// up before any CGST or SGST credit is.
//
// Month by month (setOffMonth), the electronic credit ledger runs on: the credit a month leaves, head by
// head, is the next month's opening credit; a head whose credit notes outweigh its tax leaves a negative
// liability that comes off the next months' tax; a head whose debit notes outweigh its month's credit
// (net credit below nothing) owes the difference as tax. Nothing carried is ever below nothing.
namespace trial {

struct TaxHeads {
    qint64 igst = 0;
    qint64 cgst = 0;
    qint64 sgst = 0;

    [[nodiscard]] qint64 total() const { return igst + cgst + sgst; }
    bool operator==(const TaxHeads&) const = default;
};

[[nodiscard]] TaxHeads operator+(const TaxHeads& a, const TaxHeads& b);
[[nodiscard]] TaxHeads operator-(const TaxHeads& a, const TaxHeads& b);
// Each head, a head below nothing counting as nothing.
[[nodiscard]] TaxHeads atLeastNothing(const TaxHeads& h);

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

// What a month hands the next, head by head, never below nothing.
struct GstCarry {
    TaxHeads credit;            // the electronic credit ledger's balance
    TaxHeads negativeLiability; // credit notes beyond tax, still to come off later tax
    bool operator==(const GstCarry&) const = default;
};

// One month's payment of tax.
struct MonthSetOff {
    TaxHeads reversal; // net credit below nothing, owed as tax
    // The month's output tax and reversal less the negative liability brought forward, where above nothing.
    TaxHeads payable;
    TaxHeads credited; // the month's net credit taken into the ledger, where above nothing
    CreditSetOff setOff;
    TaxHeads cash;
    GstCarry closing;
};

// The month after `opening`: `outputTax` is its tax on supplies net of its credit notes, `netCredit` its
// purchases' credit net of its debit notes; either may be below nothing.
[[nodiscard]] MonthSetOff setOffMonth(const GstCarry& opening, const TaxHeads& outputTax,
                                      const TaxHeads& netCredit);

} // namespace trial
