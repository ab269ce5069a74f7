#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

#include "shell/message/number_text.h"

#include <cmath>
#include <limits>

namespace halvex::message {

namespace {

using Int64Limits = std::numeric_limits<std::int64_t>;
using UInt64Limits = std::numeric_limits<std::uint64_t>;

// 2^63 and 2^64 as doubles: the first values that no longer fit. A cast of a double outside the
// target's range is undefined behaviour, so every cast below is preceded by these checks.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

std::int64_t int64FromDouble(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= kTwoTo63) return Int64Limits::max();
  if (value < -kTwoTo63) return Int64Limits::min();
  return static_cast<std::int64_t>(value);  // truncates towards zero
}

std::uint64_t unsignedFromDouble(double value) {
  if (!std::isfinite(value) || value <= -1.0) return 0;
  if (value >= kTwoTo64) return UInt64Limits::max();
  return value < 1.0 ? 0 : static_cast<std::uint64_t>(value);
}

std::int64_t int64FromText(std::string_view text) {
  const text::IntegerPrefix prefix = text::scanIntegerPrefix(text);
  constexpr auto kMaxMagnitude = static_cast<std::uint64_t>(Int64Limits::max());
  if (!prefix.negative) {
    return prefix.magnitude > kMaxMagnitude ? Int64Limits::max()
                                            : static_cast<std::int64_t>(prefix.magnitude);
  }
  if (prefix.magnitude > kMaxMagnitude) return Int64Limits::min();
  return -static_cast<std::int64_t>(prefix.magnitude);
}

std::uint64_t unsignedFromText(std::string_view text) {
  const text::IntegerPrefix prefix = text::scanIntegerPrefix(text);
  return prefix.negative ? 0 : prefix.magnitude;
}

bool truthFromText(std::string_view text) {
  std::size_t pos = text::skipBlanks(text);
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  while (pos < text.size() && text[pos] == '0') ++pos;
  if (pos == text.size()) return false;
  const char c = text[pos];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

double floatFromText(std::string_view text) {
  const text::NumberAt number = text::scanNumberAt(text, text::skipBlanks(text));
  return number.found ? number.value : 0.0;
}

}  // namespace

const JsonValue* member(const JsonValue& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  // Messages hold a handful of members: a linear walk without building a key string is fastest.
  for (const auto& [name, value] : object.get_ref<const JsonValue::object_t&>()) {
    if (name == key) return &value;
  }
  return nullptr;
}

const JsonValue* element(const JsonValue* array, std::size_t index) {
  if (array == nullptr || !array->is_array()) return nullptr;
  const auto& items = array->get_ref<const JsonValue::array_t&>();
  return index < items.size() ? &items[index] : nullptr;
}

const JsonValue* arrayWithAtLeast(const JsonValue* value, std::size_t count) {
  if (value == nullptr || !value->is_array()) return nullptr;
  return value->size() >= count ? value : nullptr;
}

bool isScalar(const JsonValue* value) {
  return value != nullptr && (value->is_number() || value->is_boolean() || value->is_string());
}

std::int64_t readInt64(const JsonValue* value) {
  if (value == nullptr) return 0;
  switch (value->type()) {
    case JsonValue::value_t::number_integer:
      return value->get<std::int64_t>();
    case JsonValue::value_t::number_unsigned: {
      const auto number = value->get<std::uint64_t>();
      return number > static_cast<std::uint64_t>(Int64Limits::max())
                 ? Int64Limits::max()
                 : static_cast<std::int64_t>(number);
    }
    case JsonValue::value_t::number_float:
      return int64FromDouble(value->get<double>());
    case JsonValue::value_t::boolean:
      return value->get<bool>() ? 1 : 0;
    case JsonValue::value_t::string:
      return int64FromText(value->get_ref<const std::string&>());
    default:
      return 0;
  }
}

std::int32_t readInt32(const JsonValue* value) {
  using Limits = std::numeric_limits<std::int32_t>;
  const std::int64_t wide = readInt64(value);
  if (wide > Limits::max()) return Limits::max();
  if (wide < Limits::min()) return Limits::min();
  return static_cast<std::int32_t>(wide);
}

std::uint64_t readUnsigned(const JsonValue* value) {
  if (value == nullptr) return 0;
  switch (value->type()) {
    case JsonValue::value_t::number_integer: {
      const auto number = value->get<std::int64_t>();
      return number < 0 ? 0 : static_cast<std::uint64_t>(number);
    }
    case JsonValue::value_t::number_unsigned:
      return value->get<std::uint64_t>();
    case JsonValue::value_t::number_float:
      return unsignedFromDouble(value->get<double>());
    case JsonValue::value_t::boolean:
      return value->get<bool>() ? 1 : 0;
    case JsonValue::value_t::string:
      return unsignedFromText(value->get_ref<const std::string&>());
    default:
      return 0;
  }
}

bool readBool(const JsonValue* value) {
  if (value == nullptr) return false;
  switch (value->type()) {
    case JsonValue::value_t::boolean:
      return value->get<bool>();
    case JsonValue::value_t::number_integer:
      return value->get<std::int64_t>() != 0;
    case JsonValue::value_t::number_unsigned:
      return value->get<std::uint64_t>() != 0;
    case JsonValue::value_t::number_float: {
      const double number = value->get<double>();
      return !std::isnan(number) && number != 0.0;
    }
    case JsonValue::value_t::string:
      return truthFromText(value->get_ref<const std::string&>());
    default:
      return false;
  }
}

double readFloat(const JsonValue* value) {
  if (value == nullptr) return 0.0;
  switch (value->type()) {
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float: {
      const double number = value->get<double>();
      return std::isfinite(number) ? number : 0.0;
    }
    case JsonValue::value_t::boolean:
      return value->get<bool>() ? 1.0 : 0.0;
    case JsonValue::value_t::string:
      return floatFromText(value->get_ref<const std::string&>());
    default:
      return 0.0;
  }
}

std::optional<std::string> readString(const JsonValue* value) {
  if (const std::string* text = stringRef(value)) return *text;
  return std::nullopt;
}

const std::string* stringRef(const JsonValue* value) {
  if (value == nullptr || !value->is_string()) return nullptr;
  return &value->get_ref<const std::string&>();
}

}  // namespace halvex::message
