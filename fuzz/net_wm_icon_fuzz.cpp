// libFuzzer entry: another client's _NET_WM_ICON value (any number of 32-bit items) read for the
// picker's icon at the wanted size the first two bytes give.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sources/net_wm_icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int wanted = static_cast<int>(data[0] | data[1] << 8) - 256;  // negative and 0 too
  data += 2;
  size -= 2;
  // The property arrives as exactly as many items as the server sent: copy them into a buffer of
  // exactly that size so that a read past the end is caught.
  std::vector<std::uint32_t> items(size / 4);
  if (!items.empty()) std::memcpy(items.data(), data, items.size() * 4);
  const QImage icon = halvex::platform::iconFromNetWmIcon(items.data(), items.size(), wanted);
  if (icon.isNull()) return 0;
  const auto side = static_cast<int>(halvex::platform::kMaxIconSide);
  if (icon.width() < 1 || icon.height() < 1 || icon.width() > side || icon.height() > side)
    __builtin_trap();
  // The picture is one of the entries: find its header and compare every pixel.
  std::size_t at = 0;
  while (items.size() - at >= 2) {
    const std::size_t width = items[at];
    const std::size_t height = items[at + 1];
    if (width == 0 || height == 0 || width > halvex::platform::kMaxIconSide ||
        height > halvex::platform::kMaxIconSide || width * height > items.size() - at - 2) {
      break;
    }
    if (width == static_cast<std::size_t>(icon.width()) &&
        height == static_cast<std::size_t>(icon.height())) {
      bool same = true;
      for (std::size_t y = 0; y < height && same; ++y) {
        same = std::memcmp(icon.constScanLine(static_cast<int>(y)), &items[at + 2 + y * width],
                           width * 4) == 0;
      }
      if (same) return 0;
    }
    at += 2 + width * height;
  }
  __builtin_trap();  // a picture that is none of the entries
}
