/*
 * Builds the seed stock for the shell's tests and pictures. Each batch goes through the test
 * builder with the same unit, pack size, prices and stamp time, so only name, quantity, expiry,
 * threshold, category and brand differ between them. dozen lays out twelve such batches, with
 * every expiry measured from the day it is given.
 */
#include "ShellSeed.h"
#include "support/MedicineBuilder.h"

namespace shellseed {

// Every batch is stamped at the same fixed time, so seeded records look alike on each run.
Medicine medicine(const QString& name, int quantity, QDate expiry, int threshold, const QString& category,
                  const QString& brand) {
    // The batch id and number come from the name. For example "Dolo 650" gives id "b-dolo-650" and
    // number "B-DOL".
    return testsupport::MedicineBuilder(QStringLiteral("b-") +
                                        name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')))
        .name(name)
        .brand(brand)
        .category(category)
        .batchNo(QStringLiteral("B-") + name.left(3).toUpper())
        .quantity(quantity)
        .unit(QStringLiteral("Tablets"))
        .packSize(10)
        .threshold(threshold)
        .purchasePrice(20)
        .sellingPrice(35.5)
        .expiry(expiry)
        .stamped(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

// later is a year ahead. Amoxyclav expired 20 days ago with 20 in stock, and Benadryl expired 40
// days ago with none. Azithral and Volini expire in 15 and 27 days. The two low products are Dolo
// (8 against 10) and Shelcal (5 at its threshold of 5). The quantities add up to 845.
QList<Medicine> dozen(QDate today) {
    const QDate later = today.addYears(1);
    return {
        medicine(QStringLiteral("Amoxyclav 625"), 20, today.addDays(-20), 10, QStringLiteral("Antibiotic"),
                 QStringLiteral("Abbott")),
        medicine(QStringLiteral("Azithral 500"), 30, today.addDays(15), 10, QStringLiteral("Antibiotic"),
                 QStringLiteral("Alembic")),
        medicine(QStringLiteral("Benadryl Syrup"), 0, today.addDays(-40), 5, QStringLiteral("Cough & cold"),
                 QStringLiteral("Johnson & Johnson")),
        medicine(QStringLiteral("Crocin 650"), 0, later, 10, QStringLiteral("Fever"), QStringLiteral("GSK")),
        medicine(QStringLiteral("Dolo 650"), 8, later, 10, QStringLiteral("Fever"),
                 QStringLiteral("Micro Labs")),
        medicine(QStringLiteral("Shelcal 500"), 5, later, 5, QStringLiteral("Vitamins"),
                 QStringLiteral("Torrent")),
        medicine(QStringLiteral("Pan 40"), 60, later, 5, QStringLiteral("Antacid"), QStringLiteral("Alkem")),
        medicine(QStringLiteral("Calpol 500"), 200, later, 20, QStringLiteral("Fever"),
                 QStringLiteral("GSK")),
        medicine(QStringLiteral("Cetzine 10"), 150, later, 10, QStringLiteral("Allergy"),
                 QStringLiteral("Dr. Reddy's")),
        medicine(QStringLiteral("Limcee 500"), 300, later, 30, QStringLiteral("Vitamins"),
                 QStringLiteral("Abbott")),
        medicine(QStringLiteral("Volini Gel"), 12, today.addDays(27), 4, QStringLiteral("Pain relief"),
                 QStringLiteral("Sun Pharma")),
        medicine(QStringLiteral("Digene"), 60, later, 10, QStringLiteral("Antacid"),
                 QStringLiteral("Abbott")),
    };
}

} // namespace shellseed
