#pragma once

#include <functional>
#include <optional>
#include <string>

namespace halvex::util {

// Reads one environment variable: its value, or nullopt when it is unset. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's environment.
EnvironmentLookup systemEnvironment();

}  // namespace halvex::util
