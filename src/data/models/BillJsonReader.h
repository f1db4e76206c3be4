#pragma once

#include "data/models/LenientJsonReader.h"

// Reads the fields of one bill or shop object from the server by the lenient rules of
// LenientJsonReader, with per-field defaults for integers. A list element that is not an object
// fails the read.
class BillJsonReader : public LenientJsonReader {
public:
    using LenientJsonReader::LenientJsonReader;

    // True only for JSON true.
    [[nodiscard]] bool boolean(const char* key) const;

    // A list of objects, each read by `read`; an element that is not an object fails the read.
    template <typename Read> [[nodiscard]] auto list(const char* key, Read read) {
        return readList(key, read, NonObjectElement::Fail);
    }
};
