#pragma once

#include <QImage>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The caller's picture arrives from the main client as Base64 text inside a message, so it is
// untrusted: decoded strictly, with caps on every size, and only in the two formats a picture of
// a person comes in. Plain functions so tests and fuzzing call them without a window.
namespace halvex::incoming_notice {

// The largest picture file accepted (decoded bytes), and so the longest Base64 text.
inline constexpr std::size_t kMaxAvatarBytes = 2u * 1024 * 1024;
inline constexpr std::size_t kMaxAvatarBase64Length = (kMaxAvatarBytes + 2) / 3 * 4;
// The largest picture accepted, in pixels on each side: it is shown in a small circle, and a tiny
// file can otherwise announce a picture whose pixels would take gigabytes.
inline constexpr int kMaxAvatarSide = 2048;

// Standard-alphabet Base64 (RFC 4648 section 4), strictly: the length a multiple of four, "=" only
// as one or two characters of padding at the end, no white space or line breaks, unused bits of
// the last group zero, and at most `maxDecodedBytes` bytes decoded. Nullopt for anything else;
// empty text decodes to no bytes.
std::optional<std::string> decodeBase64Strict(std::string_view text,
                                              std::size_t maxDecodedBytes = kMaxAvatarBytes);

enum class AvatarFormat { None, Png, Jpeg };
// The format by the file's signature; None for every other kind of file.
AvatarFormat sniffAvatarFormat(std::string_view bytes);

// The picture in a PNG or JPEG file of at most kMaxAvatarSide pixels a side; a null image for
// anything else (other formats, damaged files, oversized pictures). One thread at a time: it
// lowers Qt's process-wide image allocation limit while it reads.
QImage decodeAvatarImage(std::string_view bytes);

// Both steps: the picture in the Base64 text, or a null image.
QImage avatarFromBase64(std::string_view text);

}  // namespace halvex::incoming_notice
