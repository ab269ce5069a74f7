// libFuzzer entry: reads arbitrary bytes as an incoming stroke text, as the text itself and as a
// decoded object, with and without an own user id, and writes what it read back out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "annotation/stroke_text.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using halvex::annotation::readStrokeText;
  const auto fromText = readStrokeText(JsonValue(text), std::string("42"));
  const JsonValue decoded = halvex::message::decodeJson(text);
  const auto fromObject = readStrokeText(decoded, std::nullopt);
  for (const auto* stroke : {&fromText, &fromObject}) {
    if (!std::isfinite(stroke->width) || stroke->width < 0) __builtin_trap();
    for (const auto& point : stroke->points) {
      if (!std::isfinite(point.x) || !std::isfinite(point.y)) __builtin_trap();
    }
    (void)halvex::annotation::writeStrokeText(stroke->color, stroke->width, stroke->points, true,
                                              true);
    (void)halvex::annotation::colorText(stroke->color);
  }
  (void)halvex::annotation::colorFromText(text);
  return 0;
}
