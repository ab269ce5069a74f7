// libFuzzer entry: the caller's picture text. Strict Base64 has exactly one text for given bytes,
// so whatever decodes must encode back to the very same text; then the whole path to a picture
// runs on it.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "incoming_notice/avatar_decoding.h"

namespace {

std::string encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                                std::uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    if (rest == 2) group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt's image readers report every damaged file as a warning; at fuzzing speed that is only noise
  // (crashes and sanitizer reports do not go through it).
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace halvex::incoming_notice;
  const auto bytes = decodeBase64Strict(text);
  if (bytes) {
    if (bytes->size() > kMaxAvatarBytes || encode(*bytes) != text) __builtin_trap();
  }
  // A small cap must hold as well as the default one.
  const auto capped = decodeBase64Strict(text, 7);
  if (capped && capped->size() > 7) __builtin_trap();
  if (capped.has_value() != (bytes.has_value() && bytes->size() <= 7)) __builtin_trap();
  (void)avatarFromBase64(text);
  return 0;
}
