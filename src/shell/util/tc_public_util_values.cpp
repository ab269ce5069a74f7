// TCPublicUtil: values, Base64 and JSON.

#include <array>
#include <cmath>
#include <string>

#include "platform/log/system_log.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/utf8.h"
#include "shell/message/value_readers.h"
#include "shell/util/tc_object_data.h"
#include "shell/util/tc_public_util.h"

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Nested objects deeper than this are taken for a cycle.
constexpr int kMaxObjectDepth = 64;

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Why a value cannot be written as JSON, or empty when it can.
std::string unwritableReason(const JsonValue& value, int depth = 0) {
  if (depth > halvex::message::kMaxNestingDepth) return "nesting too deep";
  if (value.is_number_float() && !std::isfinite(value.get<double>()))
    return "Invalid number value in JSON write";
  if (value.is_discarded() || value.is_binary()) return "Invalid type in JSON write";
  if (value.is_structured()) {
    for (const auto& element : value) {
      std::string reason = unwritableReason(element, depth + 1);
      if (!reason.empty()) return reason;
    }
  }
  return {};
}

JsonValue objectInternal(const TCObjectValue& value, int depth);

JsonValue objectData(const TCPropertySource& object, int depth) {
  JsonValue out = JsonValue::object();
  for (const auto& [name, property] : object.declaredProperties())
    out[name] = objectInternal(property, depth);
  return out;
}

JsonValue objectInternal(const TCObjectValue& value, int depth) {
  if (depth > kMaxObjectDepth) return nullptr;
  if (const auto* plain = std::get_if<JsonValue>(&value.value)) return *plain;
  if (const auto* array = std::get_if<TCObjectValue::Array>(&value.value)) {
    JsonValue out = JsonValue::array();
    for (const auto& element : *array) out.push_back(objectInternal(element, depth + 1));
    return out;
  }
  if (const auto* dictionary = std::get_if<TCObjectValue::Dictionary>(&value.value)) {
    JsonValue out = JsonValue::object();
    for (const auto& [key, element] : *dictionary) out[key] = objectInternal(element, depth + 1);
    return out;
  }
  if (const auto* object = std::get_if<TCObjectValue::Object>(&value.value); object && *object)
    return objectData(**object, depth + 1);
  return nullptr;
}

}  // namespace

std::string TCPublicUtil::getSafeString(const JsonValue* object) {
  const std::string* text = halvex::message::stringRef(object);
  return text ? *text : std::string();
}

std::string TCPublicUtil::NSStringFromCString(const char* text) {
  return text ? std::string(text) : std::string();
}

std::int32_t TCPublicUtil::getIntFromDictionary(const JsonValue* dictionary, std::string_view key,
                                                std::int32_t defaultValue) {
  if (!dictionary) return defaultValue;
  const JsonValue* member = halvex::message::member(*dictionary, key);
  return member ? halvex::message::readInt32(member) : defaultValue;
}

bool TCPublicUtil::getBoolFromDictionary(const JsonValue* dictionary, std::string_view key,
                                         bool defaultValue) {
  if (!dictionary) return defaultValue;
  const JsonValue* member = halvex::message::member(*dictionary, key);
  return member ? halvex::message::readBool(member) : defaultValue;
}

JsonValue TCPublicUtil::getStringFromDictionary(const JsonValue* dictionary, std::string_view key,
                                                const JsonValue& defaultValue) {
  if (!dictionary) return defaultValue;
  const JsonValue* member = halvex::message::member(*dictionary, key);
  return member ? *member : defaultValue;
}

std::string TCPublicUtil::base64StringFromData(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto byte = [&bytes](std::size_t at) -> std::uint32_t {
    return static_cast<unsigned char>(bytes[at]);
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6)
      out.push_back(kBase64Alphabet[(group >> shift) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out.push_back(kBase64Alphabet[(group >> 18) & 63]);
    out.push_back(kBase64Alphabet[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> TCPublicUtil::dataFromBase64String(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t group = 0;
  int count = 0;
  for (const char c : text) {
    if (isBlank(c) || c == '=') continue;
    const int value = base64Value(c);
    if (value < 0) return std::nullopt;
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>(group >> 8));
      out.push_back(static_cast<char>(group));
      group = 0;
      count = 0;
    }
  }
  switch (count) {
    case 1:  // six bits cannot make a byte
      return std::nullopt;
    case 2:
      out.push_back(static_cast<char>(group >> 4));
      break;
    case 3:
      out.push_back(static_cast<char>(group >> 10));
      out.push_back(static_cast<char>(group >> 2));
      break;
    default:
      break;
  }
  return out;
}

std::optional<std::string> TCPublicUtil::decodeBase64String(std::string_view text) {
  auto bytes = dataFromBase64String(text);
  if (!bytes || !halvex::message::isValidUtf8(*bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::string> TCPublicUtil::decodeBase64String(std::string_view text,
                                                            std::string_view defaultVaule) {
  if (text.empty()) return std::string(defaultVaule);
  return decodeBase64String(text);
}

std::optional<std::string> TCPublicUtil::data2jsonString(const JsonValue& object) {
  if (const std::string reason = unwritableReason(object); !reason.empty()) {
    halvex::platform::systemLog("Got an error: " + reason);
    return std::nullopt;
  }
  return halvex::message::writePretty(object);
}

std::optional<JsonValue> TCPublicUtil::dictionaryWithJsonString(std::string_view text) {
  std::string error;
  JsonValue value = halvex::message::decodeJson(text, &error);
  if (value.is_discarded()) {
    halvex::platform::systemLog("json parse error ：" + error);
    return std::nullopt;
  }
  return value;
}

JsonValue TCPublicUtil::getObjectData(const TCPropertySource& object) {
  return objectData(object, 0);
}

JsonValue TCPublicUtil::getObjectInternal(const TCObjectValue& value) {
  return objectInternal(value, 0);
}

std::optional<std::string> TCPublicUtil::getJSON(const TCPropertySource& object,
                                                 JsonWriting options, std::string* error) {
  const JsonValue data = getObjectData(object);
  if (std::string reason = unwritableReason(data); !reason.empty()) {
    if (error) *error = std::move(reason);
    return std::nullopt;
  }
  return options == JsonWriting::Pretty ? halvex::message::writePretty(data)
                                        : halvex::message::writeCompact(data);
}
