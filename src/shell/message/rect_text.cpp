#include <cmath>

#include "shell/message/json_value.h"
#include "shell/message/number_text.h"
#include "shell/message/value_readers.h"

namespace halvex::message {

namespace {

// The first four numbers of the text in order, wherever they stand; `count` says how many there
// were (missing ones are 0).
QRectF scanRect(std::string_view text, int& count) {
  double numbers[4] = {0, 0, 0, 0};
  count = 0;
  std::size_t pos = 0;
  while (pos < text.size() && count < 4) {
    const text::NumberAt number = text::scanNumberAt(text, pos);
    if (number.found) {
      numbers[count++] = number.value;
      pos = number.end;
    } else {
      ++pos;
    }
  }
  return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

QRectF rectFromText(std::string_view text) {
  // Lenient on purpose, as the main client's own reader is: the numbers are taken in order
  // wherever they stand, anything between them is skipped, and missing ones are 0.
  int count = 0;
  return scanRect(text, count);
}

std::optional<QRectF> readFrameText(const JsonValue* value) {
  const std::string* text = stringRef(value);
  if (text == nullptr) return std::nullopt;
  int count = 0;
  const QRectF rect = scanRect(*text, count);
  if (count < 4 || !isUsableFrame(rect) || rect.width() <= 0 || rect.height() <= 0) {
    return std::nullopt;
  }
  constexpr double kLowest = -32768;
  constexpr double kHighest = 32767;
  const auto placeable = [&](double edge) { return edge >= kLowest && edge <= kHighest; };
  if (!placeable(rect.left()) || !placeable(rect.top()) || !placeable(rect.left() + rect.width()) ||
      !placeable(rect.top() + rect.height())) {
    return std::nullopt;
  }
  return rect;
}

std::optional<QRectF> readRectText(const JsonValue* value) {
  const std::string* text = stringRef(value);
  if (text == nullptr) return std::nullopt;
  return rectFromText(*text);
}

std::string rectToText(const QRectF& rect) {
  std::string out;
  out.reserve(48);
  out += "{{";
  text::appendShortest(out, rect.x());
  out += ", ";
  text::appendShortest(out, rect.y());
  out += "}, {";
  text::appendShortest(out, rect.width());
  out += ", ";
  text::appendShortest(out, rect.height());
  out += "}}";
  return out;
}

bool isUsableFrame(const QRectF& rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
         std::isfinite(rect.height()) && rect.width() >= 0 && rect.height() >= 0;
}

}  // namespace halvex::message
