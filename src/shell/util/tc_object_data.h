#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/message/json_value.h"

class TCPropertySource;

// What a property of an object holds, as TCPublicUtil::getObjectData reads it: nothing (a property
// with no value), a plain JSON value (string, number, truth value, null), an array or a dictionary
// of such values, or another object with properties of its own.
struct TCObjectValue {
  using Array = std::vector<TCObjectValue>;
  using Dictionary = std::vector<std::pair<std::string, TCObjectValue>>;
  using Object = std::shared_ptr<const TCPropertySource>;

  std::variant<std::monostate, JsonValue, Array, Dictionary, Object> value;
};

// An object that lists its declared properties by name, in declaration order. C++ has no
// reflection, so a class that wants to be turned into a dictionary says what it holds.
class TCPropertySource {
 public:
  virtual ~TCPropertySource() = default;
  virtual std::vector<std::pair<std::string, TCObjectValue>> declaredProperties() const = 0;
};
