#include "annotation/stroke_text.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace halvex::annotation {
namespace {

using message::member;

int colorByte(double component) {
  // Cut toward zero; components outside 0-1 (or NaN) must not spill into the next digit pair.
  const double scaled = component * 255.0;
  if (!(scaled > 0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<int>(scaled);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A string member as text; a number as its decimal text (as the original model mapping did).
std::optional<std::string> textOf(const JsonValue* value) {
  if (value == nullptr) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer() || value->is_number_unsigned()) return value->dump();
  if (value->is_number_float()) {
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return fmt::format("{}", number);
  }
  return std::nullopt;
}

bool isNonEmptyText(const std::optional<std::string>& text) { return text && !text->empty(); }

// A coordinate: a finite JSON number; absent reads 0; anything else (non-finite) drops the point.
std::optional<double> coordinate(const JsonValue* value) {
  if (value == nullptr || !value->is_number()) return 0.0;
  const double number = value->get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

double widthFrom(const JsonValue* w) {
  // Read as a single-precision number, as the stroke engine stores it.
  const float width = static_cast<float>(message::readFloat(w));
  if (!std::isfinite(width) || width < 0) return 0;
  return width;
}

JsonValue decodeValue(const JsonValue& value) {
  if (value.is_object()) return value;
  if (const std::string* text = message::stringRef(&value)) return message::decodeJson(*text);
  return JsonValue();
}

}  // namespace

std::string colorText(const RgbaColor& color) {
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", colorByte(color.red), colorByte(color.green),
                     colorByte(color.blue), colorByte(color.alpha));
}

RgbaColor colorFromText(std::string_view text) {
  const std::string_view digits = text.empty() ? text : text.substr(1);
  if (digits.empty() || digits == "#0" || digits == "0" || digits == "00000000") return kClearColor;
  std::uint64_t number = 0;
  std::size_t count = 0;
  bool saturated = false;
  for (const char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0) break;
    ++count;
    if (number > (std::numeric_limits<std::uint64_t>::max() >> 4)) saturated = true;
    number = (number << 4) | static_cast<std::uint64_t>(digit);
  }
  if (saturated) number = std::numeric_limits<std::uint64_t>::max();
  if (count == 6 && digits.size() == 6) number = (number << 8) | 0xFF;  // "#rrggbb" is opaque
  const auto byte = [number](int shift) { return double((number >> shift) & 0xFF) / 255.0; };
  return {byte(24), byte(16), byte(8), byte(0)};
}

std::string writeStrokeText(const RgbaColor& strokeColor, double standardWidth,
                            const std::vector<StandardPoint>& points, bool isStart, bool isFinish) {
  RgbaColor color = strokeColor;
  // The canvas's own white stands for the eraser on the wire.
  if (color == opaqueRgb(245, 245, 245)) color = kClearColor;
  JsonValue pointList = JsonValue::array();
  for (std::size_t i = 0; i < points.size(); ++i) {
    JsonValue point{{"x", points[i].x}, {"y", points[i].y}};
    if (isStart && i == 0) {
      point["c"] = color == kClearColor ? std::string("#00000000") : colorText(color);
      point["w"] = standardWidth;
    } else if (isFinish && i + 1 == points.size()) {
      point["w"] = 0;
    }
    pointList.push_back(std::move(point));
  }
  JsonValue object{{"type", 1}, {"p", std::move(pointList)}};
  return message::writeCompact(object) + "\n";
}

StrokeMessage readStrokeText(const JsonValue& value, const std::optional<std::string>& ownUserId) {
  StrokeMessage result;
  const JsonValue object = decodeValue(value);
  if (!object.is_object()) return result;
  const std::int64_t type = message::readInt64(member(object, "type"));
  if (type == 2) {
    result.kind = StrokeMessage::Kind::Clear;
    return result;
  }
  if (type != 1) return result;
  result.kind = StrokeMessage::Kind::Line;
  // Cut to the low 32 bits, as the canvas keys lines by a 32-bit id.
  result.sequenceId = static_cast<std::int32_t>(static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(message::readInt64(member(object, "seq")))));
  if (isNonEmptyText(textOf(member(object, "c")))) result.flags |= LineFlagCarriesC;

  const JsonValue* points = member(object, "p");
  const std::size_t count = points && points->is_array() ? points->size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const JsonValue& point = (*points)[i];
    if (i == 0) {
      const std::optional<std::string> c = textOf(member(point, "c"));
      if (isNonEmptyText(c)) {
        result.color = colorFromText(*c);
        result.flags |= LineFlagStart;
      } else {
        result.color = kClearColor;
      }
      if (result.color == opaqueRgb(219, 219, 219)) result.color = opaqueRgb(245, 245, 245);
      result.width = widthFrom(member(point, "w"));
    }
    if (i + 1 == count) {
      const std::optional<std::string> w = textOf(member(point, "w"));
      if (isNonEmptyText(w) && message::readFloat(member(point, "w")) == 0)
        result.flags |= LineFlagFinish;
    }
    const std::optional<double> x = coordinate(member(point, "x"));
    const std::optional<double> y = coordinate(member(point, "y"));
    if (x && y) result.points.push_back({*x, *y});
  }
  if (!(result.flags & LineFlagCarriesC) && ownUserId && !ownUserId->empty()) {
    if (textOf(member(object, "id")) == *ownUserId) result.flags |= LineFlagSaveOnly;
  }
  return result;
}

}  // namespace halvex::annotation
