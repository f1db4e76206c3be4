#pragma once

#include "domain/ProductStock.h"

#include <QAbstractButton>
#include <QDateTime>

class PlainLabel;

// One product found by the new-bill search: the name, a line with the manufacturer and what can be
// sold ("25 Tablets (2 strips + 5 tablets) · MRP ₹45.00/strip", else "Out of stock" or "Only expired
// stock" in red) and an add icon. Only a product with sellable units can be tapped.
class SaleResultTile : public QAbstractButton {
    Q_OBJECT
public:
    // `now` is the one reading of the clock shared by the whole result list.
    SaleResultTile(const ProductStock& product, const QDateTime& now, QWidget* parent = nullptr);

    [[nodiscard]] qint64 sellableUnits() const { return m_units; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;

    // The subtitle of a product as of `today`.
    [[nodiscard]] static QString subtitleOf(const ProductStock& product, const QDate& today,
                                            qint64* units = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_units = 0;
    PlainLabel* m_title;
    PlainLabel* m_subtitle;
};
