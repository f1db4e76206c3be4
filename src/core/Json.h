#pragma once

#include <nlohmann/json.hpp>

// The program's one JSON type. Ordered, because several rules depend on the server's key order;
// nlohmann keeps integers and reals apart, which other rules depend on too.
using Json = nlohmann::ordered_json;
