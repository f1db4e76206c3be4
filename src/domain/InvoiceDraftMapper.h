#pragma once

#include "core/Json.h"
#include "domain/InvoiceDraft.h"
#include "domain/ProductStock.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Turns the server's reading of a supplier invoice into an InvoiceDraft, matching each line to a
// product already in stock where it can. Pure: no database or server call, and nothing in the
// reading makes it fail (wrong types read as empty text, none or 0).
class InvoiceDraftMapper {
public:
    InvoiceDraftMapper() = delete;

    // `json` is the reading's result object (an empty object when there is none); `products` the
    // stock view's products. Items without a product name, or that are not objects, are left out.
    [[nodiscard]] static InvoiceDraft fromResult(const Json& json, const QList<ProductStock>& products);

    // The product a line belongs to: the server's suggested id, then the barcode, then the same
    // normalised name or a matching name key, narrowed by manufacturer.
    [[nodiscard]] static std::optional<ProductStock>
    matchProduct(const QString& barcode, const QString& manufacturer, const QString& name,
                 const QList<ProductStock>& products, const QString& suggestedId = QString());

    // "yyyy-MM-dd" or "yyyy-MM" at the start of the value's text (years 2000 to 2100). Without a day
    // the first of the month, or its last day with `endOfMonth`; an impossible day gives none.
    [[nodiscard]] static std::optional<QDate> parseDate(const Json& value, bool endOfMonth = false);

    // The stock unit that a medicine's name and pack text suggest ("Strips", "Bottles", ...).
    [[nodiscard]] static QString guessUnit(const QString& name, const QString& pack);
};
