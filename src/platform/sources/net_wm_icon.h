#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

namespace halvex::platform {

// Largest icon side taken from _NET_WM_ICON; bigger entries are skipped, not trusted.
inline constexpr std::uint32_t kMaxIconSide = 1024;

// Picks from an EWMH _NET_WM_ICON value (`count` 32-bit items: width, height, then width x height
// ARGB pixels, repeated) the entry closest to `wanted` pixels (the smallest one at least that
// large, else the largest) and returns it as an image. Every header is checked against the data
// that is really there: a header that claims more pixels than remain ends the walk. Null when no
// entry is usable.
QImage iconFromNetWmIcon(const std::uint32_t* data, std::size_t count, int wanted);

}  // namespace halvex::platform
