#include "platform/sources/untrusted_text.h"

#include <algorithm>
#include <cstdint>

namespace halvex::platform {

namespace {

// Length of the well-formed UTF-8 sequence at `at`, 0 when it is not one (overlong forms,
// surrogates, values above U+10FFFF and truncated sequences are not).
std::size_t sequenceLength(std::string_view bytes, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
    return 0;
  }
  return length;
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string repairedText(std::string_view bytes, std::size_t maxBytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(std::min(bytes.size(), maxBytes));
  std::size_t at = 0;
  while (at < bytes.size()) {
    char32_t code = 0;
    const std::size_t length = sequenceLength(bytes, at, code);
    std::string_view piece = length ? bytes.substr(at, length) : kReplacement;
    at += length ? length : 1;
    if (length && isControl(code)) continue;
    if (text.size() + piece.size() > maxBytes) break;
    text.append(piece);
  }
  return text;
}

std::string latin1Text(std::string_view bytes, std::size_t maxBytes) {
  std::string utf8;
  utf8.reserve(std::min(bytes.size() * 2, maxBytes * 2));
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
    if (utf8.size() > maxBytes * 2) break;
  }
  return repairedText(utf8, maxBytes);
}

}  // namespace halvex::platform
