#include "platform/sources/net_wm_icon.h"

#include <algorithm>
#include <cstring>

namespace halvex::platform {

namespace {

// The first piece: 256 KiB holds every entry up to 128 x 128 with the headers around them, so
// most windows need one read.
constexpr std::size_t kFirstPieceItems = std::size_t{1} << 16;
// More entries than this is not an icon list.
constexpr int kMaxEntries = 64;

}  // namespace

QImage iconFromNetWmIcon(const NetWmIconRead& read, int wanted) {
  if (!read) return {};
  const NetWmIconPart first = read(0, kFirstPieceItems);
  const std::vector<std::uint32_t>& held = first.items;
  const std::size_t total = std::max(first.totalItems, held.size());

  std::size_t best = 0;
  std::uint32_t bestWidth = 0;
  std::uint32_t bestHeight = 0;
  const auto wantedSide = static_cast<std::uint32_t>(wanted > 0 ? wanted : 1);
  std::size_t at = 0;
  for (int entry = 0; entry < kMaxEntries && total - at >= 2; ++entry) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (at < held.size() && held.size() - at >= 2) {
      width = held[at];
      height = held[at + 1];
    } else {
      const NetWmIconPart header = read(at, 2);
      if (header.items.size() < 2) break;
      width = header.items[0];
      height = header.items[1];
    }
    if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) break;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (pixels > total - at - 2) break;  // a header that claims more than the data holds
    const std::uint32_t side = std::max(width, height);
    const std::uint32_t bestSide = std::max(bestWidth, bestHeight);
    const bool better =
        bestSide == 0 ||
        (bestSide < wantedSide ? side > bestSide : side >= wantedSide && side < bestSide);
    if (better) {
      best = at;
      bestWidth = width;
      bestHeight = height;
    }
    at += 2 + pixels;
  }
  if (bestWidth == 0) return {};

  // The chosen entry's pixels come from the first piece, or are read now; the client may have
  // changed the value meanwhile, so the header read with them must still be the one chosen.
  const std::size_t pixels = static_cast<std::size_t>(bestWidth) * bestHeight;
  const std::uint32_t* header = nullptr;
  NetWmIconPart entry;
  if (best < held.size() && held.size() - best >= 2 + pixels) {
    header = held.data() + best;
  } else {
    entry = read(best, 2 + pixels);
    const std::vector<std::uint32_t>& items = entry.items;
    if (items.size() < 2 + pixels || items[0] != bestWidth || items[1] != bestHeight) return {};
    header = items.data();
  }
  const int width = static_cast<int>(header[0]);
  const int height = static_cast<int>(header[1]);
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.scanLine(y), header + 2 + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width) * 4);
  }
  return image;
}

QImage iconFromNetWmIcon(const std::uint32_t* data, std::size_t count, int wanted) {
  if (!data) return {};
  return iconFromNetWmIcon(
      [data, count](std::size_t offset, std::size_t wantedItems) {
        NetWmIconPart part;
        part.totalItems = count;
        if (offset < count) {
          const std::size_t items = std::min(wantedItems, count - offset);
          part.items.assign(data + offset, data + offset + items);
        }
        return part;
      },
      wanted);
}

}  // namespace halvex::platform
