#pragma once

#include "domain/MedicineStatus.h"
#include "domain/ProductStock.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// One row of the dashboard's "Needs attention" list: the product, how urgent it is (0 expired, 1
// expiring, 2 out of stock, 3 low) and the status that decides its pill.
struct ProblemRow {
    ProductStock product;
    int rank = 0;
    MedicineStatus status;
};

// The dashboard's figures and texts, computed from the stock view's lists. Pure functions, so both
// layouts show exactly the same numbers and the rules are testable without a widget.
class HomeFigures {
public:
    HomeFigures() = delete;

    // "1,250 units": the quantities of all batch rows summed.
    [[nodiscard]] static QString unitsText(const QList<Medicine>& rows);
    // The number of products, ungrouped.
    [[nodiscard]] static QString medicinesText(qsizetype productCount);
    // "1 category", "3 categories": distinct trimmed categories of all rows, empty ones not counted.
    [[nodiscard]] static QString categoriesText(const QList<Medicine>& rows);

    // Why a product needs attention, or none. Only batches with stock count for expiry: a product
    // whose expired batches are all empty is out of stock, not expired.
    [[nodiscard]] static std::optional<ProblemRow> problem(const ProductStock& product, int warningDays,
                                                           QDate today);
    // Every product that needs attention, most urgent first; within a rank the products keep their
    // order.
    [[nodiscard]] static QList<ProblemRow> problemRows(const QList<ProductStock>& products, int warningDays,
                                                       QDate today);

    // "Micro Labs · 120 Tablets", or "120 Tablets" without a manufacturer.
    [[nodiscard]] static QString subtitle(const ProductStock& product);

    // "Good morning" before 12, "Good afternoon" until 16:59, "Good evening" from 17.
    [[nodiscard]] static QString greeting(QTime time);
    // "Good morning · 05/03/26".
    [[nodiscard]] static QString desktopGreeting(const QDateTime& now);

    // The phone dashboard lists every row; the desktop table stops at this many.
    static constexpr int kDesktopRows = 8;
    // "Needs attention", or "Needs attention (9)" when the desktop table cannot show them all.
    [[nodiscard]] static QString attentionTitle(qsizetype total, qsizetype shown);
};
