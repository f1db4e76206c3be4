#pragma once

#include "data/models/LenientJsonReader.h"

#include <QMap>

// Reads the fields of one accounting document object from the server (parties, ledgers, purchases,
// payments, return notes) by the lenient rules of LenientJsonReader. List elements that are not
// objects are skipped.
class AccountingJsonReader : public LenientJsonReader {
public:
    using LenientJsonReader::LenientJsonReader;

    [[nodiscard]] QString textOrEmpty(const char* key) { return text(key).value_or(QString()); }

    // True only when the value is exactly `expected` (JSON true, or the text "cancelled").
    [[nodiscard]] bool flag(const char* key, const Json& expected) const;

    // A nested object as a map of its texts and numbers (null, empty and nested values left out).
    [[nodiscard]] QMap<QString, QString> textMap(const char* key);

    // The object elements of a list, each read by `read`; other elements are skipped.
    template <typename Read> [[nodiscard]] auto objectList(const char* key, Read read) {
        return readList(key, read, NonObjectElement::Skip);
    }
};
