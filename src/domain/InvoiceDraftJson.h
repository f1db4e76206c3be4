#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// The forgiving readers of a supplier invoice as the server read it from a photo. The reading is
// OCR output, so nothing in it fails: texts are trimmed and numbers become texts, numbers may come
// as texts with "₹", "," or "%", and whole numbers are rounded and never negative.
class InvoiceDraftJson {
public:
    InvoiceDraftJson() = delete;

    // The value of `key` in `object`, or JSON null when missing or when `object` is no object.
    [[nodiscard]] static const Json& valueAt(const Json& object, const char* key);

    // A text trimmed, a number as its decimal text ("17", "12.5"); anything else the empty text.
    [[nodiscard]] static QString readText(const Json& value);

    // A finite number, or a text of one once every ",", "₹", blank and "%" is removed; else none.
    [[nodiscard]] static std::optional<double> readNumber(const Json& value);

    // readNumber (0 when none) rounded half away from zero; negative results give 0.
    [[nodiscard]] static qint64 readWhole(const Json& value);
};
