#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace halvex::platform {

// Longest title kept from another client's window, in bytes of UTF-8.
inline constexpr std::size_t kMaxTitleBytes = 512;

// Text another client wrote, made safe to show and to log: invalid UTF-8 becomes U+FFFD, control
// characters (C0, DEL, C1) are dropped, and the result is cut to `maxBytes` at a character edge.
std::string repairedText(std::string_view bytes, std::size_t maxBytes = kMaxTitleBytes);

// ISO 8859-1 (the ICCCM STRING encoding of WM_NAME) as UTF-8, then repaired as above.
std::string latin1Text(std::string_view bytes, std::size_t maxBytes = kMaxTitleBytes);

}  // namespace halvex::platform
