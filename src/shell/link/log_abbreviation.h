#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A received message as the receive log writes it: the whole text, except that a long string
// inside it (a caller's picture as Base64 can run to megabytes) is cut to its head and its length.
// The log keeps what a reader needs to follow the exchange, and no line floods the log file or the
// system log.
namespace halvex::link {

// Strings longer than this (in bytes, between their quotes) are abbreviated ...
inline constexpr std::size_t kLongLogStringBytes = 256;
// ... to about this many leading bytes, cut at a character boundary.
inline constexpr std::size_t kLogStringHeadBytes = 64;
// Whatever is left is cut after this many bytes (a message of many short values).
inline constexpr std::size_t kMaxLoggedMessageBytes = 16 * 1024;

// `"iVBORw0KGgo…(183224 bytes)"` for a long string; the rest of the text unchanged.
std::string abbreviatedForLog(std::string_view text);

}  // namespace halvex::link
