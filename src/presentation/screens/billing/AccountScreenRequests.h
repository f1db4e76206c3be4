#pragma once

#include "data/models/Bill.h"
#include "data/models/Purchase.h"
#include "data/models/ReturnNote.h"
#include "services/PartyDetail.h"

#include <QMetaType>
#include <QString>

#include <optional>

class AccountingApi;

// What the openers (bill detail, and the accounts screens themselves) hand the accounts screens.
// `api` is the opener's client, which must outlive the screen; none means the app's own.

// A payment of a party (ScreenId::Payment): incoming = money received from a customer; `docId` is
// preselected to pay. The screen closes with true once the server recorded the payment.
struct PaymentRequest {
    PartyDetail party;
    bool incoming = true;
    QString docId;
    AccountingApi* api = nullptr;
};

// One credit or debit note (ScreenId::NoteDetail): the given `note`, else the one with `noteId`,
// loaded from the server.
struct NoteDetailRequest {
    QString noteId;
    bool isCredit = true;
    bool justSaved = false;
    std::optional<ReturnNote> note;
    AccountingApi* api = nullptr;
};

// A return against one document (ScreenId::SaleReturn): a sale return of `bill` when given, else a
// return of `purchase` to its supplier. A bare Bill in the QVariant opens a sale return too.
struct ReturnRequest {
    std::optional<Purchase> purchase;
    std::optional<Bill> bill;
    AccountingApi* api = nullptr;
};

Q_DECLARE_METATYPE(PaymentRequest)
Q_DECLARE_METATYPE(ReturnRequest)
Q_DECLARE_METATYPE(NoteDetailRequest)
