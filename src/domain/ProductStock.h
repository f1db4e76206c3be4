#pragma once

#include "domain/ExpiryState.h"
#include "domain/Medicine.h"

#include <QDate>
#include <QList>
#include <QString>

#include <span>

class Clock;

// The batches of one product, earliest expiry first, with the product-level figures the screens
// show. Made by group(); the batch list is never empty.
//
// The batches are a range of one list that all products of a grouping share (an implicitly shared
// QList, never copied per product), so copying a ProductStock costs two reference counts. Read them
// through batches(), a span that is valid while this ProductStock (or a copy) lives.
class ProductStock {
public:
    ProductStock(QString productId, QList<Medicine> batches);

    // One ProductStock per product id (a batch without one stands alone under its own id), batches
    // earliest expiry first, products by lower-cased name in code-unit order. Both sorts are stable.
    [[nodiscard]] static QList<ProductStock> group(const QList<Medicine>& medicines);
    // The same grouping, reordering `medicines` into product order (each product's batches one
    // after another, as group() gives them); the products' batches are ranges of that list.
    [[nodiscard]] static QList<ProductStock> groupInPlace(QList<Medicine>& medicines);

    [[nodiscard]] const QString& productId() const { return m_productId; }
    [[nodiscard]] std::span<const Medicine> batches() const {
        return {m_list.constData() + m_begin, size_t(m_end - m_begin)};
    }
    // The batches as a list of their own.
    [[nodiscard]] QList<Medicine> batchList() const { return m_list.mid(m_begin, m_end - m_begin); }
    // Where the first batch stands in the list the batches are a range of (for groupInPlace, the
    // reordered list).
    [[nodiscard]] qsizetype offset() const { return m_begin; }

    // The earliest-expiring batch; the product fields below are its fields.
    [[nodiscard]] const Medicine& first() const { return m_list.constData()[m_begin]; }
    [[nodiscard]] const QString& name() const { return first().name; }
    [[nodiscard]] const QString& brand() const { return first().brand; }
    [[nodiscard]] const QString& category() const { return first().category; }
    [[nodiscard]] const QString& unit() const { return first().unit; }
    [[nodiscard]] int packSize() const { return first().packSize; }
    [[nodiscard]] int lowStockThreshold() const { return first().lowStockThreshold; }

    // The batches with more than 0 units, in batch order.
    [[nodiscard]] QList<Medicine> inStock() const;
    // All batches' quantities summed, those at 0 or below included.
    [[nodiscard]] qint64 totalQty() const;
    [[nodiscard]] bool isLowStock() const { return totalQty() <= lowStockThreshold(); }
    // Expiry and MRP of the first batch in stock, or of the first batch when none is.
    [[nodiscard]] QDateTime nearestExpiry() const;
    [[nodiscard]] double currentMrp() const;

    // expired when a batch in stock has expired, else expiring when one is expiring, else ok (also
    // for a product without stock).
    [[nodiscard]] ExpiryState worstExpiry(int warningDays, const Clock& clock) const;
    [[nodiscard]] ExpiryState worstExpiry(int warningDays, QDate today) const;

private:
    ProductStock(QString productId, QList<Medicine> list, qsizetype begin, qsizetype end);

    [[nodiscard]] const Medicine& firstInStockOrFirst() const;

    QString m_productId;
    QList<Medicine> m_list; // shared with the other products of the grouping
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
};
