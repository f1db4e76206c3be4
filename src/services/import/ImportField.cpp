/*
 * Maps each import field to the label the wizard shows and tells which fields need a column; both
 * are stateless lookups on the enum.
 */
#include "services/import/ImportField.h"

QString ImportFields::label(ImportField field) {
    switch (field) {
    case ImportField::name:
        return QStringLiteral("Medicine name");
    case ImportField::manufacturer:
        return QStringLiteral("Manufacturer / brand");
    case ImportField::category:
        return QStringLiteral("Category");
    case ImportField::batchNo:
        return QStringLiteral("Batch no.");
    case ImportField::barcode:
        return QStringLiteral("Barcode");
    case ImportField::quantity:
        return QStringLiteral("Quantity");
    case ImportField::unit:
        return QStringLiteral("Unit / pack");
    case ImportField::lowStock:
        return QStringLiteral("Low-stock alert at");
    case ImportField::purchaseRate:
        return QStringLiteral("Purchase rate");
    case ImportField::mrp:
        return QStringLiteral("MRP / selling price");
    case ImportField::mfgDate:
        return QStringLiteral("Mfg date");
    case ImportField::expiryDate:
        return QStringLiteral("Expiry date");
    case ImportField::notes:
        return QStringLiteral("Notes");
    }
    // Reached only for a value no case names, such as an integer cast to the enum; its label is
    // then empty.
    return {};
}

bool ImportFields::isRequired(ImportField field) {
    // Three fields must have a column; every other field may be left out of the ColumnMap.
    return field == ImportField::name || field == ImportField::quantity || field == ImportField::expiryDate;
}
