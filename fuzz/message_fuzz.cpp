// libFuzzer entry: decodes arbitrary bytes as an incoming message and reads every member with
// every reader (the rectangle text included, written back and read again), then writes the result
// back out both ways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace {

// A usable frame written as text reads back as the same frame.
void checkRect(const QRectF& rect) {
  const bool usable = halvex::message::isUsableFrame(rect);
  const std::string text = halvex::message::rectToText(rect);
  const QRectF again = halvex::message::rectFromText(text);
  if (usable && (again != rect || !halvex::message::isUsableFrame(again))) __builtin_trap();
}

void readAll(const JsonValue& value, int depth) {
  const JsonValue* pointer = &value;
  (void)halvex::message::readInt64(pointer);
  (void)halvex::message::readInt32(pointer);
  (void)halvex::message::readUnsigned(pointer);
  (void)halvex::message::readBool(pointer);
  (void)halvex::message::readFloat(pointer);
  (void)halvex::message::isScalar(pointer);
  if (const auto text = halvex::message::readString(pointer)) {
    if (halvex::message::stringRef(pointer) == nullptr ||
        *halvex::message::stringRef(pointer) != *text)
      __builtin_trap();
  }
  if (const auto rect = halvex::message::readRectText(pointer)) checkRect(*rect);
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{4}, value.size() + 1}) {
    const JsonValue* array = halvex::message::arrayWithAtLeast(pointer, count);
    // Every position below `count` of an accepted array can be read.
    if (array && count > 0 && halvex::message::element(array, count - 1) == nullptr)
      __builtin_trap();
  }
  if (value.is_array()) {
    for (std::size_t i = 0; i <= value.size(); ++i) {
      if (const JsonValue* item = halvex::message::element(pointer, i)) readAll(*item, depth + 1);
    }
  } else if (value.is_object()) {
    for (const auto& item : value.items()) {
      if (const JsonValue* found = halvex::message::member(value, item.key())) {
        readAll(*found, depth + 1);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const JsonValue message = halvex::message::decodeMessage(text);
  readAll(message, 0);
  // What is written must read back unchanged (indentation can push it past the size limit).
  const std::string pretty = halvex::message::writePretty(message);
  if (pretty.size() <= halvex::message::kMaxMessageBytes &&
      halvex::message::decodeMessage(pretty) != message) {
    __builtin_trap();
  }
  (void)halvex::message::writeCompact(message);
  checkRect(halvex::message::rectFromText(text));
  return 0;
}
