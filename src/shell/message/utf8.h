#pragma once

#include <cstddef>
#include <string_view>

namespace halvex::message {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence.
bool isValidUtf8(std::string_view bytes);

// The length of the well-formed multi-byte sequence that starts at `p` (its lead byte is 0x80 or
// above), or 0 when the bytes up to `end` do not make one.
std::size_t wellFormedSequenceLength(const unsigned char* p, const unsigned char* end);

}  // namespace halvex::message
