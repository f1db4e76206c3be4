#pragma once

#include "data/models/Party.h"

#include <QMetaType>
#include <QString>

#include <optional>

class AccountingApi;

// What opens the party picker (ScreenId::PartyPicker) in a bottom sheet: customers or suppliers,
// and the details a party made there starts with. The picker closes its route with the chosen
// Party, or with nothing when dismissed. It lists through `api` when given (the opener's client,
// which must outlive the sheet), else through the app's own.
struct PartyPickRequest {
    bool supplier = false;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> gstin;
    AccountingApi* api = nullptr;
};
Q_DECLARE_METATYPE(PartyPickRequest)
Q_DECLARE_METATYPE(Party)
