#pragma once

#include <QString>
#include <QStringList>

// The comparison key of a medicine name. Invoices and the stock spell one medicine in many ways
// ("Paracetamol 650 Tab", "PARACETAMOL-650 TABLETS 15s"); the key ignores case, punctuation, word
// order, pack counts, "mg" and the spelling of the dosage form, so such names compare equal.
class MedicineNameKey {
public:
    [[nodiscard]] static MedicineNameKey of(const QString& name);

    // The tokens of a name in the order they appear, pack counts and "mg" dropped and dosage-form
    // words replaced by their form token.
    [[nodiscard]] static QStringList tokens(const QString& name);

    // Whether two keys name the same medicine: equal full keys, or equal cores unless both keys
    // carry a (different) dosage form.
    [[nodiscard]] bool matches(const MedicineNameKey& other) const;

    [[nodiscard]] const QString& full() const { return m_full; }
    [[nodiscard]] const QString& core() const { return m_core; }
    [[nodiscard]] bool hasForm() const { return m_hasForm; }

private:
    MedicineNameKey(QString full, QString core, bool hasForm);

    QString m_full;
    QString m_core;
    bool m_hasForm = false;
};
