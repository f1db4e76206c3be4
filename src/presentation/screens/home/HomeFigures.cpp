/*
 * Static helpers that turn stock lists into the dashboard's texts and its ranked attention list.
 * problemRows calls problem on each product, then stable-sorts the results by rank. The text
 * helpers count or sum over batch rows. The greeting helpers depend only on the time passed in.
 */
#include "presentation/screens/home/HomeFigures.h"

#include "core/Fmt.h"
#include "core/Inr.h"

#include <QSet>

#include <algorithm>
#include <cmath>

QString HomeFigures::unitsText(const QList<Medicine>& rows) {
    qint64 units = 0;
    for (const Medicine& m : rows)
        units += m.quantity;
    return Inr::group(units) + QStringLiteral(" units");
}

QString HomeFigures::medicinesText(qsizetype productCount) {
    return QString::number(productCount);
}

QString HomeFigures::categoriesText(const QList<Medicine>& rows) {
    QSet<QString> categories;
    for (const Medicine& m : rows) {
        // Trimming merges categories that differ only in surrounding spaces. Blank categories are
        // skipped, so rows without any category give "0 categories".
        const QString c = m.category.trimmed();
        if (!c.isEmpty())
            categories.insert(c);
    }
    const qsizetype n = categories.size();
    return n == 1 ? QStringLiteral("1 category") : QStringLiteral("%1 categories").arg(n);
}

std::optional<ProblemRow> HomeFigures::problem(const ProductStock& product, int warningDays, QDate today) {
    const qint64 total = product.totalQty();
    std::optional<MedicineStatus> expiring;
    // Batches are scanned in order. The first expired batch with stock returns rank 0 at once,
    // even after an expiring one; of the expiring batches, only the first is kept, for rank 1.
    for (const Medicine& batch : product.batches()) {
        if (batch.quantity <= 0)
            continue;
        const MedicineStatus status = MedicineStatus::of(batch, warningDays, today, total);
        if (status.state == ExpiryState::expired)
            return ProblemRow{product, 0, status};
        if (status.state == ExpiryState::expiring && !expiring)
            expiring = status;
    }
    if (expiring)
        return ProblemRow{product, 1, *expiring};
    const MedicineStatus lowStock{.state = ExpiryState::ok, .daysLeft = 0, .isLowStock = true};
    // With nothing expired or expiring, an empty product is rank 2. Otherwise, with a threshold of
    // 10, a total of 10 is rank 3 and a total of 11 gives no row.
    if (total == 0)
        return ProblemRow{product, 2, lowStock};
    if (total > product.lowStockThreshold())
        return std::nullopt;
    return ProblemRow{product, 3, lowStock};
}

QList<ProblemRow> HomeFigures::problemRows(const QList<ProductStock>& products, int warningDays,
                                           QDate today) {
    QList<ProblemRow> rows;
    for (const ProductStock& product : products) {
        if (auto row = problem(product, warningDays, today))
            rows.append(std::move(*row));
    }
    // The stable sort keeps the products' input order within each rank.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProblemRow& a, const ProblemRow& b) { return a.rank < b.rank; });
    return rows;
}

QString HomeFigures::subtitle(const ProductStock& product) {
    const QString stock = QStringLiteral("%1 %2").arg(product.totalQty()).arg(product.unit());
    const QString brand = product.brand().trimmed();
    return brand.isEmpty() ? stock : brand + QStringLiteral(" · ") + stock;
}

QString HomeFigures::greeting(QTime time) {
    // Example: hour 11 gives morning, hour 16 gives afternoon, and hour 17 gives evening.
    const int hour = time.hour();
    if (hour < 12)
        return QStringLiteral("Good morning");
    if (hour < 17)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

QString HomeFigures::desktopGreeting(const QDateTime& now) {
    return greeting(now.time()) + QStringLiteral(" · ") + Fmt::dateShort(now);
}

QString HomeFigures::attentionTitle(qsizetype total, qsizetype shown) {
    // shown never exceeds total, so the count appears only when rows are cut off.
    if (total > shown)
        return QStringLiteral("Needs attention (%1)").arg(total);
    return QStringLiteral("Needs attention");
}
