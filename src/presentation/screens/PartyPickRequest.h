#pragma once

#include "data/models/Party.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What opens the party picker (ScreenId::PartyPicker) in a bottom sheet: customers or suppliers,
// and the details a party made there starts with. The picker closes its route with the chosen
// Party, or with nothing when dismissed.
struct PartyPickRequest {
    bool supplier = false;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> gstin;
};
Q_DECLARE_METATYPE(PartyPickRequest)
Q_DECLARE_METATYPE(Party)
