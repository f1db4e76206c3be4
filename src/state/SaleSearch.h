#pragma once

#include "domain/ProductStock.h"

#include <QList>
#include <QString>

// The product search of the new-bill screen: a product matches when the name or the manufacturer
// of its first batch contains the query, or its barcode equals it (all ignoring case). The lower-cased
// keys are made once per stock-view load, so that a search over 100,000 batches keeps up with typing
// and with a scanner's burst.
class SaleSearch {
public:
    static constexpr int kLimit = 8;

    SaleSearch() = default;
    // Keys of the products in their order.
    explicit SaleSearch(const QList<ProductStock>& products);

    // Positions (in the products given to the constructor) of the first `limit` matches of the
    // trimmed query, in product order; nothing for an empty query.
    [[nodiscard]] QList<qsizetype> matches(const QString& query, int limit = kLimit) const;

private:
    struct Keys {
        QString name;
        QString brand;
        QString barcode;
    };
    QList<Keys> m_keys;
};
