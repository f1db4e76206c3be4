#pragma once

#include "services/PartyDetail.h"

#include <QMetaType>
#include <QString>

// What bill detail hands the accounts screens it opens.

// A payment of a party: incoming = money received from a customer; `docId` is preselected to pay.
struct PaymentRequest {
    PartyDetail party;
    bool incoming = true;
    QString docId;
};

// One credit or debit note, loaded by id.
struct NoteDetailRequest {
    QString noteId;
    bool isCredit = true;
    bool justSaved = false;
};

Q_DECLARE_METATYPE(PaymentRequest)
Q_DECLARE_METATYPE(NoteDetailRequest)
