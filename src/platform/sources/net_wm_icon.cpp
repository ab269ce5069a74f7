#include "platform/sources/net_wm_icon.h"

#include <algorithm>
#include <cstring>

namespace halvex::platform {

QImage iconFromNetWmIcon(const std::uint32_t* data, std::size_t count, int wanted) {
  if (!data) return {};
  std::size_t best = 0;
  std::uint32_t bestSide = 0;
  bool found = false;
  const auto wantedSide = static_cast<std::uint32_t>(wanted > 0 ? wanted : 1);
  std::size_t at = 0;
  while (count - at >= 2) {
    const std::uint32_t width = data[at];
    const std::uint32_t height = data[at + 1];
    if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) break;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    if (pixels > count - at - 2) break;  // a header that claims more than the data holds
    const std::uint32_t side = std::max(width, height);
    const bool better =
        !found || (bestSide < wantedSide ? side > bestSide : side >= wantedSide && side < bestSide);
    if (better) {
      best = at;
      bestSide = side;
      found = true;
    }
    at += 2 + pixels;
  }
  if (!found) return {};
  const int width = static_cast<int>(data[best]);
  const int height = static_cast<int>(data[best + 1]);
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.scanLine(y), data + best + 2 + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width) * 4);
  }
  return image;
}

}  // namespace halvex::platform
