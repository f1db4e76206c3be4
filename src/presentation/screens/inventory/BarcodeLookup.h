#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class MedicineCatalog;
class MedicineProvider;
class QWidget;
class ScreenRegistry;

// The scanner button's look-up. readBarcode asks for a code in a small dialog (a USB scanner types it
// and sends Enter); scanAndOpen opens the product page of the local product whose first batch carries
// the code, or else asks the catalogue and opens the new-product form with the code and, when the
// catalogue knows it, its entry to prefill from.
//
//     spawn(this, scanAndOpen(this, stock, catalog, screens));

// The code entered, trimmed; none when cancelled, dismissed or blank.
[[nodiscard]] QCoro::Task<std::optional<QString>> readBarcode(QWidget* context);

[[nodiscard]] QCoro::Task<> scanAndOpen(QWidget* context, const MedicineProvider& stock,
                                        const MedicineCatalog& catalog, const ScreenRegistry& screens);
