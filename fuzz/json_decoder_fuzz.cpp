// libFuzzer entry: the decoder against nlohmann's own parser on arbitrary bytes. Both must accept
// the same texts and build the same values, member order and number types included; where they
// part, the process stops. Texts the decoder refuses by its own limits (a NUL byte, the size,
// the nesting depth) are not compared.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

namespace {

bool sameValue(const JsonValue& a, const JsonValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case JsonValue::value_t::array: {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i])) return false;
      return true;
    }
    case JsonValue::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !sameValue(i.value(), j.value())) return false;
      return true;
    }
    case JsonValue::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const JsonValue ours = halvex::message::decodeJson(text, &error);
  if (text.find('\0') != std::string_view::npos) {
    if (!ours.is_discarded()) __builtin_trap();
    return 0;
  }
  if (ours.is_discarded() && error.find("nested deeper") != std::string::npos) return 0;
  const JsonValue reference = JsonValue::parse(text.begin(), text.end(), nullptr, false);
  if (ours.is_discarded() != reference.is_discarded()) __builtin_trap();
  if (!ours.is_discarded() && !sameValue(ours, reference)) __builtin_trap();
  return 0;
}
