#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::platform {

// Largest icon side taken from _NET_WM_ICON; bigger entries are skipped, not trusted.
inline constexpr std::uint32_t kMaxIconSide = 1024;

// A piece of a _NET_WM_ICON value read from the server: the items from the asked offset that are
// there (fewer near the end, none past it), and how many items the whole value holds.
struct NetWmIconPart {
  std::vector<std::uint32_t> items;
  std::size_t totalItems = 0;
};
// Reads `count` items from item `offset`.
using NetWmIconRead = std::function<NetWmIconPart(std::size_t offset, std::size_t count)>;

// Picks from an EWMH _NET_WM_ICON value (32-bit items: width, height, then width x height ARGB
// pixels, repeated) the entry closest to `wanted` pixels (the smallest one at least that large,
// else the largest) and returns it as an image. Every header is checked against the data that
// is really there: a header that claims more pixels than remain ends the walk. Null when no
// entry is usable.
//
// The value is read in pieces: a first piece large enough for the usual entries, then only the
// headers of entries past it (a 512 x 512 or larger entry first no longer hides the small ones
// after it) and at last the pixels of the chosen entry.
QImage iconFromNetWmIcon(const NetWmIconRead& read, int wanted);

// The same over a value held whole in memory (`count` items).
QImage iconFromNetWmIcon(const std::uint32_t* data, std::size_t count, int wanted);

}  // namespace halvex::platform
