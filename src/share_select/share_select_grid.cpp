#include "share_select/share_select_grid.h"

namespace share_select_grid {

QRect cellFrame(std::size_t index) {
  const int column = static_cast<int>(index % kColumns);
  const int row = static_cast<int>(index / kColumns);
  return {column * kColumnPitch + kMargin, row * kRowPitch + kMargin, kCellWidth, kCellHeight};
}

QRect captionFrame(std::size_t index) {
  const QRect cell = cellFrame(index);
  return {cell.x() + 6, cell.y() + cell.height() + 6, kCaptionWidth, kCaptionHeight};
}

QSize documentSize(std::size_t count, QSize scrollViewSize) {
  if (count == 0) return {scrollViewSize.width(), 0};
  const QRect caption = captionFrame(count - 1);
  QSize size(scrollViewSize.width(), caption.y() + caption.height());
  if (count > kCellsWithoutScroller) {
    size.rheight() += kExtraHeightWithScroller;
    size.rwidth() -= kScrollerWidth;
  }
  return size;
}

}  // namespace share_select_grid
