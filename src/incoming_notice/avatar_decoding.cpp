#include "incoming_notice/avatar_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <array>

namespace halvex::incoming_notice {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

// Room for the pixels of the largest picture accepted, 4 bytes each, in MiB, with some slack for
// the reader's own buffers: Qt refuses to allocate more than this for one image.
constexpr int kAllocationLimitMiB = kMaxAvatarSide * kMaxAvatarSide * 4 / (1024 * 1024) + 4;

}  // namespace

std::optional<std::string> decodeBase64Strict(std::string_view text, std::size_t maxDecodedBytes) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  std::size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t decodedSize = text.size() / 4 * 3 - padding;
  if (decodedSize > maxDecodedBytes) return std::nullopt;

  std::string bytes;
  bytes.reserve(decodedSize);
  const std::size_t dataLength = text.size() - padding;
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataLength; ++i) {
    const std::uint8_t sextet = kDecodeTable[static_cast<unsigned char>(text[i])];
    if (sextet == kInvalid) return std::nullopt;  // "=" inside the text lands here too
    accumulator = (accumulator << 6) | sextet;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  // The bits left over in a padded last group must be zero: another encoding of the same bytes
  // is not Base64 as the standard writes it.
  if (bits > 0 && (accumulator & ((1u << bits) - 1)) != 0) return std::nullopt;
  return bytes;
}

AvatarFormat sniffAvatarFormat(std::string_view bytes) {
  constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
  if (bytes.substr(0, kPng.size()) == kPng) return AvatarFormat::Png;
  if (bytes.substr(0, kJpeg.size()) == kJpeg) return AvatarFormat::Jpeg;
  return AvatarFormat::None;
}

QImage decodeAvatarImage(std::string_view bytes) {
  const AvatarFormat format = sniffAvatarFormat(bytes);
  if (format == AvatarFormat::None || bytes.size() > kMaxAvatarBytes) return {};
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // The format is fixed by the signature: the reader must not try every plugin it has on
  // outside bytes.
  QImageReader reader(&buffer, format == AvatarFormat::Png ? "png" : "jpeg");
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  const int previousLimit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(kAllocationLimitMiB);
  QImage image;
  const QSize size = reader.size();  // from the header, before any pixel is decoded
  if (size.isValid() && size.width() <= kMaxAvatarSide && size.height() <= kMaxAvatarSide)
    image = reader.read();
  QImageReader::setAllocationLimit(previousLimit);
  return image;
}

QImage avatarFromBase64(std::string_view text) {
  if (text.size() > kMaxAvatarBase64Length) return {};
  const auto bytes = decodeBase64Strict(text);
  if (!bytes) return {};
  return decodeAvatarImage(*bytes);
}

}  // namespace halvex::incoming_notice
