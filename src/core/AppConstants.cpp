/*
 * Holds the catalogue's fixed unit and category lists as function-local statics, built on the
 * first call and returned by reference. canonicalUnit maps free text onto the unit list.
 */
#include "core/AppConstants.h"

const QStringList& AppConstants::units() {
    static const QStringList list{
        QStringLiteral("Tablets"), QStringLiteral("Strips"),     QStringLiteral("Capsules"),
        QStringLiteral("Bottles"), QStringLiteral("ML"),         QStringLiteral("Tubes"),
        QStringLiteral("Sachets"), QStringLiteral("Injections"), QStringLiteral("Pieces"),
        QStringLiteral("Boxes"),
    };
    return list;
}

const QStringList& AppConstants::categories() {
    static const QStringList list{
        QStringLiteral("Uncategorised"),
        QStringLiteral("Pain Relief / Analgesic"),
        QStringLiteral("Antibiotic"),
        QStringLiteral("Antipyretic (Fever)"),
        QStringLiteral("Antacid / Gastro"),
        QStringLiteral("Cough & Cold"),
        QStringLiteral("Allergy / Antihistamine"),
        QStringLiteral("Diabetes"),
        QStringLiteral("Cardiac / Blood Pressure"),
        QStringLiteral("Vitamins & Supplements"),
        QStringLiteral("Dermatology / Skin"),
        QStringLiteral("Eye / Ear Drops"),
        QStringLiteral("Ayurvedic / Herbal"),
        QStringLiteral("First Aid"),
        QStringLiteral("Other"),
    };
    return list;
}

QString AppConstants::canonicalUnit(const QString& text) {
    // trimmed() drops every Unicode blank, not only ASCII ones.
    const QString trimmed = text.trimmed();
    // Empty or all-blank text gives defaultUnit(), "Tablets".
    if (trimmed.isEmpty())
        return defaultUnit();
    // The match ignores letter case, so " tablets " gives "Tablets" and "ml" gives "ML". "Tabs"
    // matches no word and comes back trimmed, as "Tabs".
    for (const QString& unit : units()) {
        if (unit.compare(trimmed, Qt::CaseInsensitive) == 0)
            return unit;
    }
    return trimmed;
}
