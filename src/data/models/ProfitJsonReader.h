#pragma once

#include "data/models/LenientJsonReader.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The reading rules of the server's profit report, stricter than the other documents': a number
// where a number belongs (truncated toward zero, as `integer` reads it), a string where a string
// belongs, and anything else marks the read as failed, so that the report is read whole or not at
// all. Missing keys and JSON null are never an error. List elements that are not objects are
// skipped.
class ProfitJsonReader : public LenientJsonReader {
public:
    using LenientJsonReader::LenientJsonReader;

    // A number truncated toward zero; none when missing or null.
    [[nodiscard]] std::optional<qint64> optInteger(const char* key);
    // A JSON string; empty when missing or null.
    [[nodiscard]] QString string(const char* key);
    // The value's text as the server's own text form gives it: a string as it stands, "null" when
    // missing or null, numbers and booleans in their JSON text, lists and objects as compact JSON.
    [[nodiscard]] QString textForm(const char* key) const;

    // The object elements of a list (empty when missing or null), each read by `read`.
    template <typename Read> [[nodiscard]] auto objects(const char* key, Read read) {
        return readList(key, read, NonObjectElement::Skip);
    }
};
