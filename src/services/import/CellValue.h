#pragma once

#include "services/import/CellDate.h"

#include <QString>
#include <QtGlobal>

#include <variant>

// One spreadsheet cell: none (an empty cell), text, whole number, real number, flag or date. Cells
// read from CSV are always text; cells read from xlsx can be any kind.
using CellValue = std::variant<std::monostate, QString, qint64, double, bool, CellDate>;
