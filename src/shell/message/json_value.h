#pragma once

#include <nlohmann/json.hpp>

#include "shell/message/json_value_fwd.h"

// The one JSON value type of the program. Insertion order is kept so that outgoing messages read
// in the order they were built; readers never depend on member order. Headers that only name the
// type include shell/message/json_value_fwd.h instead.
