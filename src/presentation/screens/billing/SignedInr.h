#pragma once

#include <QString>
#include <QtGlobal>

// An amount with an explicit sign, for round-off rows: "+₹0.40", "-₹0.30", "+₹0.00".
[[nodiscard]] QString signedInr(qint64 paise);
