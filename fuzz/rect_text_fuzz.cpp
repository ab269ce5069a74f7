// libFuzzer entry: a rectangle text as the main client sends it ("{{x, y}, {w, h}}", read
// leniently), then written back and read again.
#include <QRectF>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/message/value_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const QRectF rect = halvex::message::rectFromText(text);
  // Numbers too large for a double read as 0: what comes out is always finite.
  if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
      !std::isfinite(rect.height())) {
    __builtin_trap();
  }
  // What we write reads back as the very same four numbers.
  const std::string written = halvex::message::rectToText(rect);
  const QRectF again = halvex::message::rectFromText(written);
  if (again.x() != rect.x() || again.y() != rect.y() || again.width() != rect.width() ||
      again.height() != rect.height()) {
    __builtin_trap();
  }
  (void)halvex::message::isUsableFrame(rect);
  return 0;
}
