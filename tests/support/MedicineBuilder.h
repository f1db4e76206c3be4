#pragma once

#include "domain/Medicine.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace testsupport {

// A stock batch for tests. It starts as Medicine's own defaults with the given id; a test sets the
// fields it looks at and leaves the rest:
//
//     const Medicine m = MedicineBuilder("b1").name("Dolo 650").quantity(5).expiry(day).build();
class MedicineBuilder {
public:
    explicit MedicineBuilder(const QString& id = QStringLiteral("b1"));

    MedicineBuilder& productId(const QString& value);
    MedicineBuilder& name(const QString& value);
    MedicineBuilder& brand(const QString& value);
    MedicineBuilder& category(const QString& value);
    MedicineBuilder& batchNo(const QString& value);
    MedicineBuilder& barcode(const QString& value);
    MedicineBuilder& quantity(int value);
    MedicineBuilder& unit(const QString& value);
    MedicineBuilder& packSize(int value);
    MedicineBuilder& threshold(int value);
    MedicineBuilder& purchasePrice(double rupees);
    MedicineBuilder& sellingPrice(double rupees);
    MedicineBuilder& mfg(const QDateTime& value);
    MedicineBuilder& expiry(const QDateTime& value);
    // Midnight local time of `day`.
    MedicineBuilder& expiry(QDate day);
    MedicineBuilder& notes(const QString& value);
    // Both the creation and the last change.
    MedicineBuilder& stamped(const QDateTime& value);
    MedicineBuilder& created(const QDateTime& value);
    MedicineBuilder& updated(const QDateTime& value);
    MedicineBuilder& deleted(bool value = true);
    MedicineBuilder& hsn(const QString& value);
    MedicineBuilder& gstRateBp(int value);

    [[nodiscard]] Medicine build() const { return m_medicine; }
    operator Medicine() const { return m_medicine; }

private:
    Medicine m_medicine;
};

} // namespace testsupport
