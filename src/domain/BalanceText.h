#pragma once

#include <QString>
#include <QtGlobal>

// A party's balance in words, the one way every accounts screen and document puts it. The balance is
// signed paise: positive when the party owes the shop, negative when the shop owes the party.
//
//     BalanceText::of(150050)    == "₹1,500.50 to collect"
//     BalanceText::drCr(-250000) == "₹2,500.00 Cr"
class BalanceText {
public:
    BalanceText() = delete;

    // "Settled" for 0, else the amount followed by " to collect" or " to pay".
    [[nodiscard]] static QString of(qint64 paise);
    // "₹0.00" for 0, else the amount followed by " Dr" or " Cr", as ledgers show a running balance.
    [[nodiscard]] static QString drCr(qint64 paise);
};
