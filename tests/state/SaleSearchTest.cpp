/*
 * Checks which products SaleSearch::matches finds for a query, and in what order. A query is
 * trimmed and compared without case against the name or maker anywhere in the text, or against the
 * whole barcode. Results come as indexes into the product list, in list order, cut at a default
 * limit of eight or at a given one. Each product built by productOf has two batches, so the cases
 * also show that only the first batch's texts are searched.
 */
#include "state/SaleSearch.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Product n gets the id "p<n>" and two batches, "a<n>" and "b<n>". The second expires 90 days
// after the first and carries "later" texts, which the "later" case expects never to be found.
ProductStock productOf(int n, const QString& name, const QString& brand, const QString& barcode = {}) {
    const QDateTime day(QDate(2026, 1, 1), QTime(0, 0));
    // A later batch with other texts: only the first batch's are searched.
    return ProductStock(QStringLiteral("p%1").arg(n), {Medicine{.id = QStringLiteral("a%1").arg(n),
                                                                .productId = QStringLiteral("p%1").arg(n),
                                                                .name = name,
                                                                .brand = brand,
                                                                .barcode = barcode,
                                                                .expiryDate = day},
                                                       Medicine{.id = QStringLiteral("b%1").arg(n),
                                                                .productId = QStringLiteral("p%1").arg(n),
                                                                .name = QStringLiteral("Zinc later"),
                                                                .brand = QStringLiteral("Later Labs"),
                                                                .barcode = QStringLiteral("111"),
                                                                .expiryDate = day.addDays(90)}});
}

// Products 0 to 9 are "Paracetamol 0" to "Paracetamol 9" by GSK with no barcode. Product 10 is
// found only by barcode or maker, and product 11 by barcode "ABC123" or its maker.
TEST(SaleSearchTest, MatchesNameOrMakerAnywhereAndTheWholeBarcode) {
    QList<ProductStock> products;
    for (int i = 0; i < 10; ++i)
        products.append(productOf(i, QStringLiteral("Paracetamol %1").arg(i), QStringLiteral("GSK")));
    products.append(productOf(10, QStringLiteral("Dolo 650"), QStringLiteral("Micro Labs"),
                              QStringLiteral("8901234567890")));
    products.append(
        productOf(11, QStringLiteral("Crocin"), QStringLiteral("Apar Pharma"), QStringLiteral("ABC123")));
    const SaleSearch search(products);

    struct Case {
        QString query;
        QList<qsizetype> found;
    };
    // Each case maps a query to the expected indexes. "par" also hits "Apar Pharma" at index 11,
    // so eleven products match, yet only 0 to 7 come back: the default limit keeps the first eight
    // in product order.
    const Case cases[] = {
        {"par", {0, 1, 2, 3, 4, 5, 6, 7}}, // stops at 8, in product order
        {"  MICRO ", {10}},                // trimmed, case ignored, maker
        {"8901234567890", {10}},           // the whole barcode
        {"890123", {}},                    // part of a barcode is not a match
        {"abc123", {11}},
        {"apar", {11}},
        {"later", {}}, // only the first batch counts
        {"   ", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        // Labels any failure in the loop with the query it came from.
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(search.matches(c.query), c.found);
    }
    // An explicit limit of 3 cuts the same "par" list sooner, still in product order.
    EXPECT_EQ(search.matches("par", 3), (QList<qsizetype>{0, 1, 2}));
}

} // namespace
