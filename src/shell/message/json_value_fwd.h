#pragma once

#include <nlohmann/json_fwd.hpp>

// JsonValue by name only, for headers that pass it by reference or declare functions that take or
// return it: the JSON library's full header costs seconds in every unit that reads it, so only the
// sources that work with values include shell/message/json_value.h.
using JsonValue = nlohmann::ordered_json;
