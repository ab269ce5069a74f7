#pragma once

// Pictures and icon values made up for tests.

#include <QColor>
#include <QPixmap>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::test {

// A square of one colour: an image of a control whose shown state a test reads back.
inline QPixmap solidPixmap(const QColor& colour, int side = 8) {
  QPixmap pixmap(side, side);
  pixmap.fill(colour);
  return pixmap;
}

// A _NET_WM_ICON value: square entries of these sides, in this order, each filled with an opaque
// colour of its own (0xFF000000 | side), so that a reader's choice shows in its pixels.
inline std::vector<std::uint32_t> iconList(const std::vector<std::uint32_t>& sides) {
  std::vector<std::uint32_t> items;
  for (const std::uint32_t side : sides) {
    items.push_back(side);
    items.push_back(side);
    items.insert(items.end(), static_cast<std::size_t>(side) * side, 0xFF000000u | side);
  }
  return items;
}

}  // namespace halvex::test
