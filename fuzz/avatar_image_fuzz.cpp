// libFuzzer entry: the caller's picture file, as decoded bytes. Only PNG and JPEG files within the
// size caps may come out as a picture, and never a picture larger than the cap on each side.
#include <QImage>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "incoming_notice/avatar_decoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Qt's image readers report every damaged file as a warning; at fuzzing speed that is only noise
  // (crashes and sanitizer reports do not go through it).
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace halvex::incoming_notice;
  const QImage image = decodeAvatarImage(bytes);
  if (image.isNull()) return 0;
  if (sniffAvatarFormat(bytes) == AvatarFormat::None) __builtin_trap();
  if (image.width() > kMaxAvatarSide || image.height() > kMaxAvatarSide) __builtin_trap();
  // Touch the pixels: a picture that claims more than it holds must not read out of bounds.
  (void)image.pixel(image.width() - 1, image.height() - 1);
  return 0;
}
