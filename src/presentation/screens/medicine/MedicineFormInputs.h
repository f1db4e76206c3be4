#pragma once

#include "core/Json.h"
#include "domain/Medicine.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What the medicine form is opened with; it picks the mode: a `medicine` to edit, else a template batch
// whose product gets a new batch, else a new product (with a scanned barcode and the catalogue's entry
// when the barcode look-up found one). Carried through ScreenRegistry as the screen's argument.
struct MedicineFormInputs {
    std::optional<Medicine> medicine{};
    std::optional<Medicine> templateBatch{}; // the template ("template" is a keyword)
    QString initialBarcode{};
    std::optional<Json> catalog{};
};

Q_DECLARE_METATYPE(MedicineFormInputs)
