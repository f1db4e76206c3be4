#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// What the medicine form takes from one catalogue entry (a JSON object of the server's medicine
// search), each key read only when it has the expected type; a key of another type counts as missing,
// one by one. "name" and "manufacturer" that are present but not text count as missing too.
//
//     const CatalogEntry e = CatalogEntry::read(entry);
//     if (e.price) selling = CatalogEntry::priceText(*e.price);   // 35 gives "35.00"
struct CatalogEntry {
    std::optional<QString> name{};
    QString manufacturer{};
    std::optional<double> price{}; // rupees per pack
    std::optional<QString> unit{}; // one of the ten units of the list
    std::optional<int> packSize{}; // PackSize::parse of "pack_size", 1 to 10000
    QString packSizeText{};        // "pack_size" as printed, for the suggestion rows
    std::optional<QString> barcode{};
    std::optional<QString> hsn{};   // not empty
    std::optional<int> gstRateBp{}; // whole basis points, any fraction cut off

    [[nodiscard]] static CatalogEntry read(const Json& entry);

    // A catalogue unit word as one of the ten units, else none. AppConstants::canonicalUnit first; a
    // singular word is also matched with one "s" added, so "strip" gives "Strips" and "vial" none.
    [[nodiscard]] static std::optional<QString> unitOf(const QString& word);
    // The MRP field's text for a catalogue price: exactly two decimals.
    [[nodiscard]] static QString priceText(double rupees);
    // The second line of a suggestion row: manufacturer and pack size, each when not empty, joined
    // by " · "; empty when both are.
    [[nodiscard]] QString suggestionDetail() const;
};
