#include "shell/util/environment.h"

#include <cstdlib>

namespace halvex::util {

EnvironmentLookup systemEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    // Read on the main thread only; nothing in the process sets variables after start.
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace halvex::util
