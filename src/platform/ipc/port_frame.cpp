#include "platform/ipc/port_frame.h"

namespace halvex::platform::port_frame {

void storeU32(char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

std::uint32_t loadU32(const char* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(in[i])} << (8 * i);
  return value;
}

RequestHeader requestHeader(std::int32_t messageId, std::size_t length) {
  RequestHeader header{};
  storeU32(header.data(), kRequestMagic);
  storeU32(header.data() + 4, static_cast<std::uint32_t>(messageId));
  storeU32(header.data() + 8, static_cast<std::uint32_t>(length));
  return header;
}

ReplyHeader replyHeader(std::size_t length) {
  ReplyHeader header{};
  storeU32(header.data(), static_cast<std::uint32_t>(length));
  return header;
}

ParsedRequestHeader parseRequestHeader(std::string_view bytes) {
  ParsedRequestHeader parsed;
  if (bytes.size() < kRequestHeaderBytes) return parsed;
  if (loadU32(bytes.data()) != kRequestMagic) return parsed;
  parsed.messageId = static_cast<std::int32_t>(loadU32(bytes.data() + 4));
  parsed.length = loadU32(bytes.data() + 8);
  parsed.valid = parsed.length <= kMaxPayloadBytes;
  return parsed;
}

ParsedReplyHeader parseReplyHeader(std::string_view bytes) {
  ParsedReplyHeader parsed;
  if (bytes.size() < kReplyHeaderBytes) return parsed;
  parsed.length = loadU32(bytes.data());
  parsed.valid = parsed.length <= kMaxReplyPayloadBytes;
  return parsed;
}

}  // namespace halvex::platform::port_frame
