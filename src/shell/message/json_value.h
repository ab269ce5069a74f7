#pragma once

#include <nlohmann/json.hpp>

// The one JSON value type of the program. Insertion order is kept so that outgoing messages read
// in the order they were built; readers never depend on member order.
using JsonValue = nlohmann::ordered_json;
