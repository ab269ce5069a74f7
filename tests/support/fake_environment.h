#pragma once

#include <map>
#include <optional>
#include <string>

#include "shell/util/environment.h"

namespace halvex::test {

// An environment of exactly the variables given; everything else is unset.
inline util::EnvironmentLookup fakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    if (auto it = variables.find(name); it != variables.end()) return it->second;
    return std::nullopt;
  };
}

}  // namespace halvex::test
