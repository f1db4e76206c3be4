#pragma once

#include "data/models/OpenDocument.h"
#include "data/models/Party.h"

#include <QList>

// A party with its unpaid bills and purchases, as the party detail and payment screens need it.
struct PartyDetail {
    Party party;
    QList<OpenDocument> openDocuments;
};
