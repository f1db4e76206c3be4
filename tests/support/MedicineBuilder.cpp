/*
 * Builds a Medicine value for tests. Each setter writes one field of the held copy and returns the
 * builder, so calls chain; build or the conversion hands out a copy. No value is checked, and a
 * later call to the same setter overwrites the earlier one. stamped and expiry(QDate) go through
 * the plain setters, so their order relative to created, updated or expiry decides which value
 * stays.
 */
#include "support/MedicineBuilder.h"

namespace testsupport {

MedicineBuilder::MedicineBuilder(const QString& id) {
    m_medicine.id = id;
}

MedicineBuilder& MedicineBuilder::productId(const QString& value) {
    m_medicine.productId = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::name(const QString& value) {
    m_medicine.name = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::brand(const QString& value) {
    m_medicine.brand = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::category(const QString& value) {
    m_medicine.category = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::batchNo(const QString& value) {
    m_medicine.batchNo = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::barcode(const QString& value) {
    m_medicine.barcode = value;
    return *this;
}

// Any int is taken, zero and negatives included.
MedicineBuilder& MedicineBuilder::quantity(int value) {
    m_medicine.quantity = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::unit(const QString& value) {
    m_medicine.unit = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::packSize(int value) {
    m_medicine.packSize = value;
    return *this;
}

// Writes lowStockThreshold; the setter's name differs from the field's.
MedicineBuilder& MedicineBuilder::threshold(int value) {
    m_medicine.lowStockThreshold = value;
    return *this;
}

// Stored unchanged as a double, with no rounding.
MedicineBuilder& MedicineBuilder::purchasePrice(double rupees) {
    m_medicine.purchasePrice = rupees;
    return *this;
}

MedicineBuilder& MedicineBuilder::sellingPrice(double rupees) {
    m_medicine.sellingPrice = rupees;
    return *this;
}

MedicineBuilder& MedicineBuilder::mfg(const QDateTime& value) {
    m_medicine.mfgDate = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::expiry(const QDateTime& value) {
    m_medicine.expiryDate = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::notes(const QString& value) {
    m_medicine.notes = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::created(const QDateTime& value) {
    m_medicine.createdAt = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::updated(const QDateTime& value) {
    m_medicine.updatedAt = value;
    return *this;
}

// deleted(false) clears the flag set by an earlier deleted().
MedicineBuilder& MedicineBuilder::deleted(bool value) {
    m_medicine.isDeleted = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::hsn(const QString& value) {
    m_medicine.hsn = value;
    return *this;
}

// Stored as given, with no conversion.
MedicineBuilder& MedicineBuilder::gstRateBp(int value) {
    m_medicine.gstRateBp = value;
    return *this;
}

MedicineBuilder& MedicineBuilder::expiry(QDate day) {
    // QDateTime(date, time) here takes local time, so one day gives different instants in
    // different time zones.
    return expiry(QDateTime(day, QTime(0, 0)));
}

MedicineBuilder& MedicineBuilder::stamped(const QDateTime& value) {
    // Goes through created then updated; a later call to either changes only that one stamp.
    return created(value).updated(value);
}

} // namespace testsupport
