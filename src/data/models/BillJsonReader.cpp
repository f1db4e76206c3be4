/*
 * Reads flags strictly: a missing key, 1 or "true" all read as false.
 */
#include "data/models/BillJsonReader.h"

bool BillJsonReader::boolean(const char* key) const {
    const Json* value = find(key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}
