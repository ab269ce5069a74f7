#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvex::platform::port_frame {

// Wire form of a message port (little-endian):
//   request: u32 magic | i32 message id | u32 length | length bytes
//   reply:   u32 length | length bytes
// A frame longer than kMaxPayloadBytes, or a request without the magic, closes the connection.
inline constexpr std::uint32_t kRequestMagic = 0x484D5031;  // "HMP1" read as a little-endian u32
inline constexpr std::size_t kMaxPayloadBytes = std::size_t{16} << 20;
// A reply echoes its request after a short prefix ("i have receive:"): it may be that much longer
// than the largest request, so that every request that is handled can be answered.
inline constexpr std::size_t kReplyPrefixAllowance = 64;
inline constexpr std::size_t kMaxReplyPayloadBytes = kMaxPayloadBytes + kReplyPrefixAllowance;
inline constexpr std::size_t kRequestHeaderBytes = 12;
inline constexpr std::size_t kReplyHeaderBytes = 4;

using RequestHeader = std::array<char, kRequestHeaderBytes>;
using ReplyHeader = std::array<char, kReplyHeaderBytes>;

void storeU32(char* out, std::uint32_t value);
std::uint32_t loadU32(const char* in);

// `length` must not exceed kMaxPayloadBytes (kMaxReplyPayloadBytes for a reply).
RequestHeader requestHeader(std::int32_t messageId, std::size_t length);
ReplyHeader replyHeader(std::size_t length);

struct ParsedRequestHeader {
  bool valid = false;  // magic present and length within bounds
  std::int32_t messageId = 0;
  std::uint32_t length = 0;
};
// `bytes` holds at least kRequestHeaderBytes.
ParsedRequestHeader parseRequestHeader(std::string_view bytes);

struct ParsedReplyHeader {
  bool valid = false;  // length within kMaxReplyPayloadBytes
  std::uint32_t length = 0;
};
// `bytes` holds at least kReplyHeaderBytes.
ParsedReplyHeader parseReplyHeader(std::string_view bytes);

}  // namespace halvex::platform::port_frame
