#pragma once

#include <QString>

#include <array>
#include <map>

// The columns a stock list can hold. The declared order is significant: it is the order of every
// list built from the fields and breaks ties between equal column guesses.
enum class ImportField {
    name,
    manufacturer,
    category,
    batchNo,
    barcode,
    quantity,
    unit,
    lowStock,
    purchaseRate,
    mrp,
    mfgDate,
    expiryDate,
    notes,
};

// A column choice per field: the 0-based column index of each field the file holds. A field without
// an entry is not in the file.
using ColumnMap = std::map<ImportField, int>;

class ImportFields {
public:
    ImportFields() = delete;

    static constexpr std::array<ImportField, 13> all{
        ImportField::name,         ImportField::manufacturer, ImportField::category, ImportField::batchNo,
        ImportField::barcode,      ImportField::quantity,     ImportField::unit,     ImportField::lowStock,
        ImportField::purchaseRate, ImportField::mrp,          ImportField::mfgDate,  ImportField::expiryDate,
        ImportField::notes,
    };

    // The name shown to the user, e.g. "Batch no.".
    [[nodiscard]] static QString label(ImportField field);

    // Name, quantity and expiry date must have a column before rows can be planned.
    [[nodiscard]] static bool isRequired(ImportField field);
};
