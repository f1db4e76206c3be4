#pragma once

#include <QString>

struct Medicine;

// The matching key of a product name: trimmed, lower case, every run of whitespace (any Unicode
// whitespace, tabs and line breaks included) turned into one blank. The store keeps it as
// `name_norm`, so a name typed with other spacing or case finds the same product.
[[nodiscard]] QString normName(const QString& text);

// What tells two stock products apart: the matching key of the name, the unit and the brand
// (trimmed, lower case). Batches of one product share it.
[[nodiscard]] QString productKey(const Medicine& medicine);
// The same key from a product's name, unit and brand (manufacturer).
[[nodiscard]] QString productKey(const QString& name, const QString& unit, const QString& brand);
