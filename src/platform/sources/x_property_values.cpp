#include "platform/sources/x_property_values.h"

#include <algorithm>
#include <cstring>

#include "platform/sources/untrusted_text.h"

namespace halvex::platform::x11 {

std::vector<std::uint32_t> propertyLongs(std::string_view bytes) {
  std::vector<std::uint32_t> values(bytes.size() / 4);
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * 4);
  return values;
}

std::string wmClassName(std::string_view bytes) {
  const std::size_t end = bytes.find('\0');
  if (end == std::string_view::npos) return {};
  std::string_view rest = bytes.substr(end + 1);
  rest = rest.substr(0, rest.find('\0'));
  return repairedText(rest, 128);
}

bool isIconicState(const std::vector<std::uint32_t>& wmState) {
  return !wmState.empty() && wmState.front() == 3;
}

bool isOpacityZero(const std::vector<std::uint32_t>& opacity) {
  return !opacity.empty() && opacity.front() == 0;
}

}  // namespace halvex::platform::x11
